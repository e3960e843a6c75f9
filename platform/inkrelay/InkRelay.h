#pragma once
// The scribble worker: keeps the TCP link to the scribble relay on a thread
// of its own, sends the packets the whiteboard encodes, delivers the packets
// that arrive and answers replay requests for a page.
//
// Contract for callers (the classroom's main window):
// - instance() may return null; callers then skip the worker entirely.
// - Every signal is emitted on the thread that owns the InkRelay object
//   (the GUI thread); the socket work never runs there.
// - startTcpWorker() records the lesson identities; the link opens only with
//   startTcpServer() and is kept (bounded back-off) until stopTcpWorker().
// - connectedState: 1 logged in; 0 the link is down (once per loss, while
//   reconnecting); 2 the relay refused the login (tried again at the longest
//   back-off). kickOut: the same user logged in elsewhere; the link stays down.
// - postCourseIdAndPageId() names the page the classroom shows; after a lost
//   link is back, what was drawn meanwhile on it (and on the page the others
//   drew on last) comes as a replay of type 0.
// - stopTcpWorker() returns once the link is closed.

#include <QByteArray>
#include <QObject>
#include <QString>

struct PacketContent;

namespace InkRelaySdk {

class InkRelay : public QObject {
    Q_OBJECT
public:
    // The set-up record, fields in the order the classroom fills them.
    struct BaseInfo {
        bool fresh = true;          // true when made; false once handed over
        QString userId;             // student id
        QString liveId;             // plan id
        QString planUserId;         // plan id immediately followed by the student id
        QString teacherId;
        QString signature;          // md5 hex of plan id + student id + shared secret
        QString version;            // client version of the start parameter
        QString writeConfig;        // setting.ini [ScribbleWriteConfig] config
        QString scribbleText1;
        QString scribbleText2;
    };

    static InkRelay *instance();

    void startTcpWorker(BaseInfo &info);
    void stopTcpWorker();
    void closeSignalArrived();
    void postCourseIdAndPageId(const QByteArray &courseId, const QByteArray &pageId);

public slots:
    void startTcpServer();
    void onPostMessage(const PacketContent &packet);
    // type: who asks (page manager or notes); answered as scribbleData(.., type)
    void reqReplayScribbleData(int type, const QString &liveId, const QString &courseId,
                               const QString &pageIndex);
    void reqReplayRemoteScribbleData(const QString &courseId, const QString &pageIndex, int msgId);

signals:
    void connectedState(int state);
    void kickOut();
    void scribbleData(const PacketContent &packet, int type);
    void serverBodyReady(const PacketContent &packet);

protected:
    explicit InkRelay(QObject *parent = nullptr);
    ~InkRelay() override;

private:
    struct Private;
    Private *d;
};

} // namespace InkRelaySdk
