#include "ReplayInfo.h"

#include "Context.h"
#include "ContextData.h"
#include "NetworkHelper.h"

#include <QDebug>
#include <QJsonDocument>
#include <QVariant>

namespace replay {
namespace ReplayInfo {

QJsonArray apply(ContextData &record, const QJsonObject &data)
{
    if (data.contains(QLatin1String("configs"))) {
        const QJsonObject configs = data.value(QLatin1String("configs")).toObject();
        const QString file = configs.value(QLatin1String("videoFile")).toString();
        record.playerUrls.clear();
        for (const QJsonValue &p : configs.value(QLatin1String("videoPath")).toArray())
            if (p.isString())
                record.playerUrls.append(p.toString() + file);
        record.appId = configs.value(QLatin1String("appId")).toString();
        record.appKey = configs.value(QLatin1String("appKey")).toString();
    }
    const QJsonObject stuInfo = data.value(QLatin1String("stuInfo")).toObject();
    if (stuInfo.contains(QLatin1String("psim"))) {
        const QJsonObject psim = stuInfo.value(QLatin1String("psim")).toObject();
        record.psId = psim.value(QLatin1String("psId")).toString();
        record.psPwd = psim.value(QLatin1String("psPwd")).toString();
    }
    if (data.contains(QLatin1String("planInfo"))) {
        const QJsonObject plan = data.value(QLatin1String("planInfo")).toObject();
        record.planId = plan.value(QLatin1String("id")).toVariant().toString();
        record.planName = plan.value(QLatin1String("name")).toString();
        record.replaySize = plan.contains(QLatin1String("replay_size"))
                                ? plan.value(QLatin1String("replay_size")).toVariant().toInt()
                                : 960;
        if (plan.contains(QLatin1String("teacherId")))
            record.teacherId = plan.value(QLatin1String("teacherId")).toVariant().toString();
    }
    if (data.contains(QLatin1String("videoTime"))) {
        QList<QPair<qint64, qint64>> segments;
        for (const QJsonValue &v : data.value(QLatin1String("videoTime")).toArray()) {
            const QJsonObject o = v.toObject();
            const qint64 start = o.value(QLatin1String("startTime")).toVariant().toLongLong();
            const qint64 end = o.value(QLatin1String("endTime")).toVariant().toLongLong();
            qInfo() << "videoTime" << start << end;
            segments.append(qMakePair(start, end));
        }
        record.videoSegments = segments;
    }
    return data.value(QLatin1String("replayData")).toArray();
}

QVector<ReplayDataDownLoader::DataResource> dataTasks(const QJsonArray &list, const QString &folder,
                                                       const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("MMddhhmmss"));
    QVector<ReplayDataDownLoader::DataResource> tasks;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject o = list.at(i).toObject();
        ReplayDataDownLoader::DataResource t;
        t.url = o.value(QLatin1String("url")).toString();
        t.md5 = o.value(QLatin1String("md5")).toString();
        t.localPath = ReplayDataDownLoader::localPath(folder, stamp, i, t.url);
        t.index = i;
        tasks.append(t);
    }
    return tasks;
}

void request(QObject *context, const QJsonObject &body,
             std::function<void(bool ok, const QJsonValue &reply, const QString &error)> done)
{
    auto *helper = new zor::network::NetworkHelper(context, QStringLiteral("getReplayEnterUrl"));
    QObject::connect(helper, &zor::network::NetworkHelper::httpFinished, context,
                     [helper, done](bool ok, const QJsonValue &reply, const QString &error) {
                         helper->deleteLater();
                         done(ok, reply, error);
                     });
    helper->post(Context::instance()->data()->replayEnterUrl, QJsonDocument(body).toJson(QJsonDocument::Compact), false,
                 5000);
}

ReplayDataDownLoader *startDataDownload(QObject *parent, const QJsonArray &files)
{
    auto *loader = new ReplayDataDownLoader(parent);
    const QString folder = ReplayDataDownLoader::cacheFolder();
    if (folder.isEmpty())
        qWarning() << "[ReplayInfo] no data folder: the replay's board data cannot be downloaded";
    loader->addTasks(dataTasks(files, folder, QDateTime::currentDateTime()));
    return loader;
}

}  // namespace ReplayInfo
}  // namespace replay
