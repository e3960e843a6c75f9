#include "BehaviorLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>

CBehaviorLog *CBehaviorLog::frontEndInstance()
{
    static CBehaviorLog log("frontend");
    return &log;
}

CBehaviorLog *CBehaviorLog::userInstance()
{
    static CBehaviorLog log("user");
    return &log;
}

CBehaviorLog *CBehaviorLog::systemInstance()
{
    static CBehaviorLog log("system");
    return &log;
}

void CBehaviorLog::enableDebug(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_debug = on;
}

bool CBehaviorLog::init(const QMap<QString, QString> &keys, const QStringList &fields, const QString &logDir,
                        const QUrl &url)
{
    QMutexLocker lock(&m_mutex);
    if (logDir.isEmpty() || !QDir().mkpath(logDir))
        return false;
    m_file = QDir(logDir).absoluteFilePath(QStringLiteral("actiontrail_%1.log").arg(QLatin1String(m_name)));
    m_appId = keys.isEmpty() ? QString() : keys.firstKey();
    m_fields = fields;
    m_url = url;
    m_ready = true;
    // The key and the collector's address stay out of the log.
    qInfo().noquote() << "[actiontrail]" << m_name << "writes" << m_file << "app" << m_appId
                      << (keys.value(m_appId).isEmpty() ? "without key" : "with key");
    return true;
}

QString CBehaviorLog::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_file;
}

bool CBehaviorLog::sendLog(const QJsonObject &record)
{
    QMutexLocker lock(&m_mutex);
    if (!m_ready)
        return false;
    QJsonObject line = record;
    if (line.value("appid").toString().isEmpty() && !m_appId.isEmpty())
        line.insert("appid", m_appId);
    QFile f(m_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool ok = f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n') > 0;
    if (!m_saidLocal) {
        m_saidLocal = true;
        qInfo().noquote() << "[actiontrail]" << m_name << "records are kept in" << m_file
                          << "and not uploaded from this system";
    }
    if (m_debug)
        qDebug().noquote() << "[actiontrail]" << m_name << line.value("logtype").toString();
    return ok;
}
