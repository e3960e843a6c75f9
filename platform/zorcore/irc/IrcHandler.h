#pragma once
// zor::irc::IrcHandler: the classroom's chat-service client. A real IRC
// client: notices travel as channel messages and topics as channel topics,
// both as compact JSON bodies (framed when longer than one line, see
// IrcProtocol.h). Modules subscribe notice types and topic keys; deliveries
// reach their ircNotifyMsg / ircNotifyTopic slots through queued calls on the
// receiver's thread, so a receiver may open a modal dialog inside them.
//
// The server is a deployment setting, read from setting.ini in the user's
// data folder (<home>/zor_kx_student), group "irc":
//   host (no default: without it there is no chat), port (6667), tls (false), caFile (none),
//   historyBot ("zor_history"), burstLines (5), lineIntervalMs (200),
//   minBackoffMs (500), maxBackoffMs (30000).
//
// History: IRC keeps none. reqHistoryMsg asks the history bot (a member of
// the service that records the rooms' notices) with the private message
// "HISTORY <channel> <cursor>"; the bot answers with a NOTICE whose body is
// {"type":"history","channel":..,"cursor":..,"items":[{"nick","content","time"}]},
// newest first, items older than the cursor (0: the newest).
//
// Long topics: the server keeps only the last frame of a topic that did not
// fit one line, so a client that joins later cannot rebuild it from the room.
// It then asks the history bot, which follows the rooms' topics, with
// "TOPIC <channel>"; the bot answers with a NOTICE
// {"type":"topic","channel":..,"setter":..,"topic":..} that is delivered as
// the topic found on joining (the setter check applies as usual).

#include "BufferedLogFile.h"
#include "IrcConnection.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace zor::irc {

// Log-in record: seven texts, filled by the caller in this order.
struct PMInfo {
    QString nick;
    QString name;
    QString displayName;
    QString planId;
    QString role;
    QString flag;
    QString region;
};

// One history item.
struct HistoryMsg {
    QString nick;
    QString channel;
    QString content;
    qint64 time = 0;  // ms since the epoch
};

class IrcHandler : public QObject {
    Q_OBJECT
public:
    explicit IrcHandler(QObject *parent = nullptr);
    ~IrcHandler() override;

    // Starts the session: 0 when the connection attempt has started (the
    // outcome arrives through connectStatus), negative when the arguments
    // cannot make a session. The two last arguments are kept for callers and
    // not used.
    int connectServer(const QString &appId, const QString &appKey, const QString &logDir,
                      const PMInfo &info, const QString &psId, const QString &psPwd,
                      const QStringList &rooms, const bool &, const int &);
    // Leaves the service; 0 when the session is down afterwards.
    int disconnectServer();
    // 0 when the body was handed to the connection for every channel.
    int sendNoticeToChannels(const QStringList &channels, const QByteArray &data);
    // As above; low-priority notices are the first dropped from a full queue.
    int sendNoticeToChannels(const QStringList &channels, const QByteArray &data,
                             IrcConnection::Priority priority);
    int sendNoticeToChannel(const QString &channel, const QByteArray &data);
    int sendTopicToChannel(const QString &channel, const QByteArray &data);
    // receiver must have the slot ircNotifyMsg(QString,QString,QString).
    bool subscribeMsg(QString type, QObject *receiver);
    // receiver must have the slot ircNotifyTopic(QString,QJsonValue,QString).
    bool subscribeTopic(QString key, QObject *receiver);
    bool reqHistoryMsg(const QString &channel, qint64 cursor);

    bool isConnected() const { return m_conn.isUp(); }

    static constexpr int kMaxNamesPerRoom = 2000;

signals:
    void connectStatus(bool flag, const QString &text, const QString &errStr);
    void namesList(const QStringList &names);
    void join(const QString &nick);
    void quit(const QString &nick);
    void topic(const QString &content, const QString &channel);
    void historyMsg(const QList<zor::irc::HistoryMsg> &msgs);
    void kickout(int reason);

protected:
    // Delivery checks for subclasses: a notice of the given type from sender
    // on channel (a room name, or the own nick for a private message), and a
    // topic set by setter (empty when the server did not say who). Refused
    // deliveries are logged and dropped. A room's topic found on joining that
    // this client set itself (in an earlier session) is taken without asking.
    virtual bool acceptNotice(const QString &sender, const QString &channel, const QString &type) const;
    virtual bool acceptTopic(const QString &setter, const QString &channel) const;

    QString ownNick() const { return m_conn.nick(); }

private:
    void onBody(const QByteArray &command, const QString &sender, const QString &target,
                const QByteArray &body);
    void onMessage(const IrcMessage &msg);
    void onHistoryReply(const QByteArray &body);
    void onTopicIncomplete(const QString &wire);
    QString wireName(const QString &room) const;
    QString roomName(const QString &wire) const;
    bool isRoom(const QString &wire) const;
    void writeChatLog(const QString &channel, const QString &nick, const QByteArray &body);

    IrcConnection m_conn;
    QHash<QString, QString> m_roomsByWire;  // lower-case wire name -> room name
    QHash<QString, QString> m_wireByRoom;   // room name -> wire name
    QHash<QString, QList<QPointer<QObject>>> m_msgSubscribers;
    QHash<QString, QList<QPointer<QObject>>> m_topicSubscribers;
    QHash<QString, QStringList> m_names;    // channel -> names being collected
    QString m_historyBot;
    QSet<QString> m_topicAsked;             // lower-case wire names asked of the bot
    QString m_logDir;
    // The day's chat log stays open (buffered) while the day and folder last.
    zor::log::BufferedLogFile m_chatLog;
    QByteArray m_chatLogDate;
    QString m_chatLogDir;
};

}  // namespace zor::irc

Q_DECLARE_METATYPE(zor::irc::HistoryMsg)
Q_DECLARE_METATYPE(QList<zor::irc::HistoryMsg>)
