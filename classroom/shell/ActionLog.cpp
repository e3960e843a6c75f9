#include "ActionLog.h"

#include "BehaviorLog.h"
#include "SingleApp.h"
#include "Utils.h"

#include <QDateTime>
#include <QMap>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

ActionLog *ActionLog::instance()
{
    static ActionLog *log = [] {
        auto *l = new ActionLog;  // lives until the process ends
        l->init();
        return l;
    }();
    return log;
}

void ActionLog::init()
{
    const QString appId = QString::fromLatin1(kAppId);
    // The app key and the collector's host are settings of the installation.
    const QString key = Utils::readConfigIni(QStringLiteral("actiontrail"), QStringLiteral("appKey")).toString();
    const QString host = Utils::readConfigIni(QStringLiteral("actiontrail"), QStringLiteral("host")).toString();
    const auto url = [&](const char *path) {
        return QUrl(QStringLiteral("https://%1").arg(host) + QString::fromLatin1(path).arg(appId));
    };
    const QMap<QString, QString> keys{{appId, key}};
    const QStringList fields{"devid", "clientid", "logid", "pageid", "clits", "sessid", "appid", "zorid", "userid"};
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/logs/";

    CBehaviorLog::frontEndInstance()->enableDebug(false);
    CBehaviorLog::userInstance()->enableDebug(false);
    CBehaviorLog::systemInstance()->enableDebug(false);
    CBehaviorLog::frontEndInstance()->init(keys, fields, dir, url("/%1/a.gif"));
    CBehaviorLog::userInstance()->init(keys, fields, dir, url("/%1/b.gif"));
    CBehaviorLog::systemInstance()->init(keys, fields, dir, url("/%1/c.gif"));

    for (const char *k : {"devid", "clientid", "appid", "logid", "userid", "zorid", "pageid", "datetime", "loglevel",
                          "ip", "mac", "os", "version", "teachername", "uname", "teacherid", "teacherrole",
                          "usertype", "livetype", "liveid"})
        m_common.insert(QLatin1String(k), QString());
    m_current = m_common;
}

void ActionLog::setDeviceInfo(const QString &ip, const QString &mac, const QString &os)
{
    ActionLog *l = instance();
    for (QJsonObject *r : {&l->m_common, &l->m_current}) {
        r->insert("appid", QString::fromLatin1(kAppId));
        r->insert("devid", "9");
        r->insert("clientid", "6");
        r->insert("zorid", QString());
        r->insert("ip", ip);
        r->insert("mac", mac);
        r->insert("os", os);
        r->insert("version", QString::fromLatin1(SingleApp::appVersion()));
    }
}

void ActionLog::prepareRecord()
{
    m_current = m_common;
    m_current.insert("datetime", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void ActionLog::mergeFields(const QJsonObject &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m_current.insert(it.key(), it.value());
}

void ActionLog::sendLog(const QString &category, const QJsonObject &extra)
{
    prepareRecord();
    mergeFields(extra);
    if (category == QLatin1String("interactlog"))
        CBehaviorLog::userInstance()->sendLog(m_current);
    else if (category == QLatin1String("syslog"))
        CBehaviorLog::systemInstance()->sendLog(m_current);
    else if (category == QLatin1String("pvlog"))
        CBehaviorLog::frontEndInstance()->sendLog(m_current);
}
