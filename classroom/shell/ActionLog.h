#pragma once
// The classroom's behaviour log: sets the collector client up once, keeps the
// fields every event starts from and sends one event at a time under the
// category "pvlog", "interactlog" or "syslog".

#include <QJsonObject>
#include <QString>

class ActionLog {
public:
    static ActionLog *instance();
    // Fills the device fields of both records (creating the log on first use).
    static void setDeviceInfo(const QString &ip, const QString &mac, const QString &os);

    void sendLog(const QString &category, const QJsonObject &extra);

    QJsonObject current() const { return m_current; }
    QJsonObject common() const { return m_common; }

    static constexpr const char *kAppId = "1001905";

private:
    ActionLog() = default;
    void init();
    void prepareRecord();
    void mergeFields(const QJsonObject &extra);

    QJsonObject m_current;
    QJsonObject m_common;
};
