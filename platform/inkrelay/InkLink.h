#pragma once
// The socket side of the scribble worker. Lives on the worker's own thread;
// InkRelay talks to it only through queued calls and queued signals.

#include "InkWire.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QTcpSocket;
class QTimer;

namespace InkRelaySdk {

class InkLink : public QObject {
    Q_OBJECT
public:
    // Reconnect back-off: doubles from the first to the last value.
    static constexpr int kFirstBackoffMs = 250;
    static constexpr int kMaxBackoffMs = 8000;
    // Frames kept while the link is down (oldest dropped beyond this).
    static constexpr int kMaxPendingFrames = 4096;
    // How long a stop waits for written frames to leave.
    static constexpr int kFlushWaitMs = 1000;

    explicit InkLink(QObject *parent = nullptr);
    ~InkLink() override;

public slots:
    // Records the login; drops a connection made with an older one.
    void configure(const inkwire::Login &login);
    // Connects (host and port from setting.ini [inkrelay]) and keeps the
    // link until stop(), close() or a kick-out.
    void open();
    // Ends the link without a state report; frames already written leave
    // first (bounded wait), frames waiting for a login are dropped.
    void stop();
    // Tells the relay the class is over, then ends the link.
    void close();
    // Sends now when logged in, else once the login is accepted.
    void send(const QByteArray &frame);
    // The page the classroom shows. After a lost link is back, what the
    // others drew on it meanwhile is asked for again (a replay of type 0
    // from the last message seen), and what also came live is not given
    // twice.
    void setPage(const QByteArray &coursewareId, const QByteArray &pageId);

signals:
    void connectedState(int state);
    void kickedOut();
    void livePacket(const PacketContent &packet);
    void replayPacket(const PacketContent &packet, int type);

private:
    enum class Phase { Idle, Connecting, LoggingIn, Ready, Ended };

    void connectNow();
    void scheduleReconnect();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void handle(const inkwire::Frame &frame);
    void dropSocket(bool flush = false);
    void reportDown();
    void askForMissed();
    // False for a packet of a catch-up replay that already came.
    bool note(const PacketContent &packet, bool catchUp);

    inkwire::Login m_login;
    inkwire::FrameReader m_reader;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_retry = nullptr;
    Phase m_phase = Phase::Idle;
    int m_backoffMs = kFirstBackoffMs;
    bool m_refused = false;
    int m_lastState = -1;  // last state reported
    QList<QByteArray> m_pending;
    QByteArray m_coursewareId;
    QByteArray m_pageId;
    bool m_wasReady = false;  // a login was accepted since configure()
    // Per page key: the newest message id seen from each other user.
    QHash<QByteArray, QHash<QByteArray, qint32>> m_seen;
    QSet<QByteArray> m_catchingUp;  // page keys with a catch-up replay under way
};

}  // namespace InkRelaySdk
