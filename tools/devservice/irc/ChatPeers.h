#pragma once
// Members of the development service's lesson chat:
//
// TeacherSimulator logs in as the lesson's teacher and plays a lesson script,
// a JSON file of timed notices and topics:
//
//   {"startWhen": "studentJoins" | "now",
//    "steps": [ {"at": 0,    "notice": {"type": "100", "status": 1, ...}},
//               {"at": 4000, "topic":  {"doodlingStatus": 1}}, ... ]}
//
// "at" is milliseconds from the start (the first student nick in a room, or
// the log-in). An optional "prelude" list of notice steps is played once
// after each log-in, "at" counted from it, whoever is in the rooms (chat the
// history bot then serves to students who join later). A notice goes to every room as compact JSON; a topic step is
// merged into the teacher's topic object, which is then set on every room.
//
// HistoryBot keeps the rooms' recent notices (IRC keeps none) and answers a
// member's private message "HISTORY <channel> <cursor>" with a NOTICE
//   {"type":"history","channel":..,"cursor":..,"items":[{"nick","content","time"}]}
// holding up to pageSize items older than the cursor (0: the newest), newest
// first. Only members of the channel get its history.
// It also follows the rooms' topics: the server keeps only the last frame of a
// topic too long for one line, so a member that joins later asks with
// "TOPIC <channel>" and gets a NOTICE
//   {"type":"topic","channel":..,"setter":..,"topic":..}
// when the bot knows the room's topic.

#include "IrcConnection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace zor::dev {

class ScriptTimeline;

struct ChatLogin {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    QString password;
    QString nick;
    QStringList rooms;
    int burstLines = 10;      // the client's send pacing
    int lineIntervalMs = 50;
};

class TeacherSimulator : public QObject {
    Q_OBJECT
public:
    explicit TeacherSimulator(QObject *parent = nullptr);

    bool loadScript(const QString &path, QString *error = nullptr);
    void setScript(const QJsonObject &script) { m_script = script; }
    QJsonObject script() const { return m_script; }
    void start(const ChatLogin &login);
    void stop();
    bool isUp() const { return m_conn.isUp(); }
    zor::irc::IrcConnection &connection() { return m_conn; }

    // Holding: notices and topics of the script wait (in order) while no
    // student is in the rooms, or while paused, and go out once one is back,
    // as a teacher waits for a student whose connection dropped.
    void setHoldWhileStudentAway(bool hold) { m_holdWhileAway = hold; }
    void setPaused(bool paused);
    int heldSteps() const { return m_held.size(); }

signals:
    void begun();
    // A student is in the rooms again after none was (the first join too).
    void studentArrived();
    void stepPlayed(int index, const QJsonObject &step);
    // A notice given to the chat server (sent or queued on a live link).
    void noticeSent(const QJsonObject &notice);
    void finished();

private:
    void onMessage(const zor::irc::IrcMessage &msg);
    void begin();
    void playStep(const QJsonObject &step);
    void playPrelude();
    bool holding() const;
    void sendHeld();
    void trackPresence(const zor::irc::IrcMessage &msg);

    zor::irc::IrcConnection m_conn;
    ChatLogin m_login;
    QJsonObject m_script;
    QJsonObject m_topic;
    QPointer<ScriptTimeline> m_timeline;  // the lesson script, once begun
    bool m_begun = false;
    bool m_preludePlayed = false;
    bool m_holdWhileAway = false;
    bool m_paused = false;
    QSet<QString> m_students;  // student nicks seen in the rooms, lower case
    QList<QJsonObject> m_held;
};

class HistoryBot : public QObject {
    Q_OBJECT
public:
    explicit HistoryBot(QObject *parent = nullptr);

    void start(const ChatLogin &login);
    void stop();
    bool isUp() const { return m_conn.isUp(); }
    // What the bot holds for a room, so a caller can wait until it has seen
    // the chat and the members it is to answer for.
    int keptCount(const QString &channel) const { return m_items.value(channel.toLower()).size(); }
    bool hasTopic(const QString &channel) const { return m_topics.contains(channel.toLower()); }
    bool seesMember(const QString &channel, const QString &nick) const
    {
        return m_members.value(channel.toLower()).contains(nick.toLower());
    }
    int pageSize = 20;
    int keepPerRoom = 500;

private:
    struct Item {
        QString nick;
        QString content;
        qint64 time = 0;
    };
    void onBody(const QByteArray &command, const QString &sender, const QString &target, const QByteArray &body);
    void onMessage(const zor::irc::IrcMessage &msg);
    void answer(const QString &requester, const QString &channel, qint64 cursor);
    void answerTopic(const QString &requester, const QString &channel);
    struct Topic {
        QString setter;
        QString text;
    };
    QHash<QString, Topic> m_topics;            // lower-case channel -> last whole topic

    zor::irc::IrcConnection m_conn;
    QHash<QString, QList<Item>> m_items;       // lower-case channel -> oldest first
    QHash<QString, QSet<QString>> m_members;   // lower-case channel -> lower-case nicks
};

}  // namespace zor::dev
