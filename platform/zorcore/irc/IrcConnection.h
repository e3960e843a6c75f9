#pragma once
// One client connection to an IRC server: registration, channel joins,
// keep-alive, reconnection with a bounded back-off, a paced send queue and the
// body framing of IrcProtocol.h. Lives on the thread that creates it.

#include "IrcProtocol.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace zor::irc {

class IrcConnection : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString host;             // no connection without one
        quint16 port = 6667;
        bool tls = false;
        QString caFile;           // extra CA certificates for TLS (PEM), optional
        QString nick;
        QString user;             // user name; the nick when empty
        QString realName;
        QString password;         // sent as PASS when not empty
        QStringList channels;     // wire channel names, joined after registration
        int burstLines = 5;       // lines sent at once before pacing starts
        int lineIntervalMs = 200; // one further line per interval
        int minBackoffMs = 500;
        int maxBackoffMs = 30000;
        bool reconnect = true;
        int registerTimeoutMs = 10000;  // connect and log in within this time
    };

    // Results of sendBody.
    enum SendResult { Sent = 0, NotConnected = 1, NotSendable = 2, QueueFull = 3 };
    // Lines of low value (a version announcement) are the first dropped when
    // the send queue is full; normal lines are never dropped once queued.
    enum Priority { Normal = 0, Low = 1 };
    static constexpr int kMaxQueue = 4000;

    explicit IrcConnection(QObject *parent = nullptr);
    ~IrcConnection() override;

    void open(const Options &options);
    // Sends QUIT and closes; no reconnection and no status report follow.
    void close();

    bool isUp() const { return m_up; }
    QString nick() const { return m_options.nick; }
    const Options &options() const { return m_options; }
    bool isOwnNick(const QString &nick) const;

    // Sends one body as PRIVMSG, NOTICE or TOPIC to target, framed when it
    // does not fit one line.
    SendResult sendBody(const QByteArray &command, const QString &target, const QByteArray &body,
                        Priority priority = Normal);
    // Sends one line built from safe parts; false when it cannot be built.
    bool sendLine(const QByteArray &command, const QList<QByteArray> &middle,
                  const std::optional<QByteArray> &trailing = std::nullopt);

    // Lines waiting for their turn (pacing).
    int queuedLines() const { return m_queue.size(); }
    // Lines that may go at once before pacing starts (refilled one per interval).
    int sendAllowance() const { return m_tokens; }

signals:
    // up: registered and every channel joined. Reported on each change only.
    void statusChanged(bool up, const QString &text, const QString &error);
    // A whole PRIVMSG, NOTICE or TOPIC body (frames joined). A topic found on
    // joining comes as command "332", with the nick that set it as sender
    // (empty when unknown).
    void bodyReceived(const QByteArray &command, const QString &sender, const QString &target,
                      const QByteArray &body);
    // A topic found on joining is one frame of a longer body (the room keeps
    // only the last frame of a framed topic); the rest must come from
    // elsewhere.
    void topicIncompleteOnJoin(const QString &channel);
    // Every other parsed line.
    void messageReceived(const zor::irc::IrcMessage &message);
    // The server removed this client (KILL): no reconnection follows.
    void killed(const QString &reason);

private:
    void connectNow();
    void dropSocket();
    void onConnected();
    void onReadyRead();
    void onSocketGone(const QString &error);
    void handle(const IrcMessage &msg);
    void report(bool up, const QString &text, const QString &error);
    void scheduleReconnect();
    void enqueue(const QByteArray &line, Priority priority = Normal);
    // Drops the oldest low-value lines until `lines` more fit; false when
    // they still do not.
    bool makeRoom(int lines);
    void pump();
    void writeNow(const QByteArray &line);
    int ownPrefixLength() const;
    int budgetFor(const QByteArray &command, const QByteArray &target) const;
    void deliverPendingTopic(const QByteArray &channel, const QString &setter);

    Options m_options;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_inBuffer;
    bool m_unbuffered = false;           // plain TCP: reads go straight to the kernel
    bool m_wanted = false;
    bool m_registered = false;
    bool m_up = false;
    std::optional<bool> m_reported;
    int m_backoffMs = 0;
    QSet<QString> m_joined;              // lower-case wire channel names
    QByteArray m_ownPrefix;              // "nick!user@host" from the welcome line
    QByteArray m_serverName;
    QHash<QByteArray, QByteArray> m_topicOnJoin;  // channel -> topic text awaiting 333
    FrameAssembler m_assembler;
    QElapsedTimer m_clock;
    qint64 m_lastRxMs = 0;

    struct Queued {
        QByteArray line;
        Priority priority = Normal;
    };
    QQueue<Queued> m_queue;
    int m_tokens = 0;
    QTimer m_pace;
    QTimer m_reconnect;
    QTimer m_keepAlive;
    QTimer m_connectTimeout;
};

}  // namespace zor::irc

Q_DECLARE_METATYPE(zor::irc::IrcMessage)
