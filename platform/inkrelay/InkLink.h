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
    // The replay type of the link's own catch-ups (the relay echoes it);
    // their packets reach the classroom as type 0, the courseware board's.
    static constexpr qint32 kCatchUpType = 0x4C4B;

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
    // Sends now when logged in, else once the login is accepted. After a
    // lost link is back, what the others drew meanwhile is asked for again
    // (a catch-up replay from the last message seen, delivered as type 0) on
    // the page the classroom shows and, when it differs, on the page the
    // others drew on last; a page the others turned to meanwhile is caught
    // up when its first live packet shows messages were missed. A packet of
    // a type-0 replay that already came (live or replayed) is not given
    // twice.
    void send(const QByteArray &frame);
    // The page the classroom shows: kept for the catch-up and told to the
    // relay now or at the next login. Kept over configure() (a refresh does
    // not turn the page).
    void showPage(const QByteArray &coursewareId, const QByteArray &pageId);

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
    void catchUp(const QByteArray &coursewareId, const QByteArray &pageId);
    void tellPage();
    void onLivePacket(const PacketContent &packet);
    // False for a packet of a type-0 or catch-up replay that already came.
    bool noteReplayed(const PacketContent &packet, int code);
    void noteSeen(const PacketContent &packet);

    inkwire::Login m_login;
    inkwire::FrameReader m_reader;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_retry = nullptr;
    Phase m_phase = Phase::Idle;
    int m_backoffMs = kFirstBackoffMs;
    bool m_refused = false;
    int m_lastState = -1;  // last state reported
    QList<QByteArray> m_pending;
    QByteArray m_othersCoursewareId;  // where the others' newest live packet was drawn
    QByteArray m_othersPageId;
    QByteArray m_shownCoursewareId;  // the page the classroom shows
    QByteArray m_shownPageId;
    bool m_pageShown = false;
    bool m_wasReady = false;  // a login was accepted since configure()
    bool m_afterLoss = false;  // a login followed a lost link since configure()
    // Per page key: the newest message id seen from each other user.
    QHash<QByteArray, QHash<QByteArray, qint32>> m_seen;
    // A catch-up replay under way for a page: the newest seen from each user
    // when it was asked, and what was delivered of the page since (user and
    // message id), so that neither is given twice.
    struct CatchUp {
        QHash<QByteArray, qint32> upTo;
        QSet<QByteArray> deliveredSince;
    };
    QHash<QByteArray, CatchUp> m_catchUps;
    QSet<QByteArray> m_caughtUp;  // page keys caught up since the last login
};

}  // namespace InkRelaySdk
