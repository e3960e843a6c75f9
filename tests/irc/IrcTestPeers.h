#pragma once
// Small helpers shared by the chat tests: a notice receiver that records what
// reaches its subscriber slots, and the setting.ini that points the client at
// a test server.

#include "IrcConnection.h"

#include <QDir>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

struct Delivery {
    QString a, b, c;     // sender/content/channel, or key/value text/channel
    QJsonValue value;
    QThread *thread = nullptr;
};

class RecordingReceiver : public QObject {
    Q_OBJECT
public:
    QList<Delivery> msgs() const { QMutexLocker l(&m_mutex); return m_msgs; }
    QList<Delivery> topics() const { QMutexLocker l(&m_mutex); return m_topics; }
public slots:
    void ircNotifyMsg(QString senderNick, QString content, QString channel)
    {
        QMutexLocker l(&m_mutex);
        m_msgs.append({senderNick, content, channel, {}, QThread::currentThread()});
    }
    void ircNotifyTopic(QString key, QJsonValue value, QString channel)
    {
        QMutexLocker l(&m_mutex);
        m_topics.append({key, {}, channel, value, QThread::currentThread()});
    }
private:
    mutable QMutex m_mutex;
    QList<Delivery> m_msgs, m_topics;
};

// Writes the client's server settings into <HOME>/zor_kx_student/setting.ini.
inline void writeIrcSettings(quint16 port, const QString &historyBot = QStringLiteral("zor_history"))
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student";
    QDir().mkpath(dir);
    QSettings s(dir + "/setting.ini", QSettings::IniFormat);
    s.beginGroup("irc");
    s.setValue("host", "127.0.0.1");
    s.setValue("port", port);
    s.setValue("historyBot", historyBot);
    s.setValue("burstLines", 20);
    s.setValue("lineIntervalMs", 5);
    s.setValue("minBackoffMs", 100);
    s.setValue("maxBackoffMs", 400);
    s.endGroup();
    s.sync();
}

// A quick client for a test server: one room, fast pacing and reconnects.
inline zor::irc::IrcConnection::Options testPeerOptions(quint16 port, const QString &nick,
                                                        const QString &password, const QString &room)
{
    zor::irc::IrcConnection::Options o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = port;
    o.nick = nick;
    o.password = password;
    o.channels = QStringList{room};
    o.burstLines = 50;
    o.lineIntervalMs = 5;
    o.minBackoffMs = 100;
    return o;
}
