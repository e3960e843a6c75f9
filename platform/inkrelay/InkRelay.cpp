#include "InkRelay.h"

#include "GraphicsData.h"
#include "InkLink.h"
#include "InkWire.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

namespace InkRelaySdk {

struct InkRelay::Private {
    QThread thread;
    InkLink *link = nullptr;  // lives on `thread`, deleted when it finishes
};

namespace {

// Runs `call` on the link's thread, queued.
template <typename F> void onLinkThread(InkLink *link, F &&call)
{
    QMetaObject::invokeMethod(link, std::forward<F>(call), Qt::QueuedConnection);
}

// Encodes on the caller's thread and hands the bytes to the link.
bool post(InkLink *link, const inkwire::Frame &f)
{
    const QByteArray frame = inkwire::encodeFrame(f);
    if (frame.isEmpty())
        return false;
    onLinkThread(link, [link, frame] { link->send(frame); });
    return true;
}

}  // namespace

InkRelay *InkRelay::instance()
{
    // Made on first use by the GUI thread; lives until the application ends.
    static InkRelay *relay = [] {
        auto *r = new InkRelay(QCoreApplication::instance());
        return r;
    }();
    return relay;
}

InkRelay::InkRelay(QObject *parent) : QObject(parent), d(new Private)
{
    qRegisterMetaType<PacketContent>("PacketContent");
    d->thread.setObjectName(QStringLiteral("inkrelay"));
    d->link = new InkLink;
    d->link->moveToThread(&d->thread);
    connect(&d->thread, &QThread::finished, d->link, &QObject::deleteLater);
    // Queued: every signal reaches the callers on this object's thread.
    connect(d->link, &InkLink::connectedState, this, &InkRelay::connectedState, Qt::QueuedConnection);
    connect(d->link, &InkLink::kickedOut, this, &InkRelay::kickOut, Qt::QueuedConnection);
    connect(d->link, &InkLink::livePacket, this, &InkRelay::serverBodyReady, Qt::QueuedConnection);
    connect(d->link, &InkLink::replayPacket, this, &InkRelay::scribbleData, Qt::QueuedConnection);
    d->thread.start();
}

InkRelay::~InkRelay()
{
    if (d->thread.isRunning()) {
        QMetaObject::invokeMethod(d->link, &InkLink::stop, Qt::BlockingQueuedConnection);
        d->thread.quit();
        d->thread.wait();
    }
    delete d;
}

void InkRelay::startTcpWorker(BaseInfo &info)
{
    const inkwire::Login login = info;
    qInfo() << "[inkrelay] worker set up for user" << login.userId << "lesson" << login.liveId;
    InkLink *link = d->link;
    onLinkThread(link, [link, login] { link->configure(login); });
}

void InkRelay::stopTcpWorker()
{
    // Waits until the link is closed, so whatever the caller does next
    // (the leave message) happens after the relay saw the end.
    if (QThread::currentThread() == &d->thread)
        d->link->stop();
    else
        QMetaObject::invokeMethod(d->link, &InkLink::stop, Qt::BlockingQueuedConnection);
}

void InkRelay::closeSignalArrived()
{
    InkLink *link = d->link;
    onLinkThread(link, [link] { link->close(); });
}

void InkRelay::postCourseIdAndPageId(const QByteArray &courseId, const QByteArray &pageId)
{
    InkLink *link = d->link;
    onLinkThread(link, [link, courseId, pageId] { link->showPage(courseId, pageId); });
}

void InkRelay::startTcpServer()
{
    InkLink *link = d->link;
    onLinkThread(link, [link] { link->open(); });
}

void InkRelay::onPostMessage(const PacketContent &packet)
{
    inkwire::Frame f;
    f.type = inkwire::FrameType::Packet;
    f.packet = packet;
    if (!post(d->link, f))
        qWarning() << "[inkrelay] packet too large to send:" << packet.payload.size() << "payload bytes";
}

void InkRelay::reqReplayScribbleData(int type, const QString &liveId, const QString &courseId,
                                     const QString &pageIndex)
{
    // The relay answers for the lesson of the login; liveId names the same.
    Q_UNUSED(liveId)
    inkwire::Frame f;
    f.type = inkwire::FrameType::Replay;
    f.code = type;
    f.coursewareId = courseId.toUtf8();
    f.pageId = pageIndex.toUtf8();
    f.msgId = -1;
    post(d->link, f);
}

void InkRelay::reqReplayRemoteScribbleData(const QString &courseId, const QString &pageIndex, int msgId)
{
    inkwire::Frame f;
    f.type = inkwire::FrameType::Replay;
    f.code = 0;  // the page manager's requests
    f.coursewareId = courseId.toUtf8();
    f.pageId = pageIndex.toUtf8();
    f.msgId = qMax(0, msgId);
    post(d->link, f);
}

}  // namespace InkRelaySdk
