#include "ReadRelayData.h"

#include "Utils.h"

#include <QDebug>
#include <QFile>

namespace replay {

qint64 ReadRelayData::maxFileBytes()
{
    bool ok = false;
    const qint64 mb = Utils::getSettingValue(QStringLiteral("replay"), QStringLiteral("MaxDataFileMB")).toLongLong(&ok);
    return ok && mb > 0 ? mb * 1024 * 1024 : kDefaultMaxBytes;
}

ReadRelayData::ReadRelayData(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ReplayData>("ReplayData");
}

void ReadRelayData::readFile(const QString &path, int index)
{
    QList<IrcData> turns;
    ReplayData data;
    data.index = index;
    QFile file(path);
    const qint64 limit = maxFileBytes();
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "[ReadRelayData] cannot open" << path;
    } else if (file.size() > limit) {
        qWarning() << "[ReadRelayData]" << path << "has" << file.size() << "bytes, more than" << limit
                   << "; not read";
    } else {
        const QByteArray bytes = file.readAll();
        qInfo() << "[ReadRelayData] read" << path << bytes.size() << "bytes";
        parse(bytes, index, turns, data);
    }
    emit readDatas(turns, data);
}

}  // namespace replay
