#include "InkLink.h"

#include "IniSettings.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace InkRelaySdk {

namespace {

Q_LOGGING_CATEGORY(lcLink, "zor.inkrelay")

struct Address {
    QString host;
    quint16 port = 0;
};

// setting.ini [inkrelay] host, port in the user's data folder.
Address relayAddress()
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
                         + QStringLiteral("/zor_kx_student/setting.ini");
    const QString group = QStringLiteral("inkrelay");
    Address a;
    a.host = zor::settings::readIni(file, group, QStringLiteral("host"), QStringLiteral("127.0.0.1")).toString();
    a.port = quint16(zor::settings::readIni(file, group, QStringLiteral("port"), 0).toUInt());
    return a;
}

QByteArray pageKeyOf(const QByteArray &coursewareId, const QByteArray &pageId)
{
    return coursewareId + '\0' + pageId;
}

PacketContent marker(qint16 action, const inkwire::Frame &f)
{
    PacketContent p;
    p.actionType = action;
    p.coursewareId = f.coursewareId;
    p.pageId = f.pageId;
    return p;
}

}  // namespace

InkLink::InkLink(QObject *parent) : QObject(parent)
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &InkLink::connectNow);
}

InkLink::~InkLink() = default;

void InkLink::configure(const inkwire::Login &login)
{
    m_login = login;
    // A link opened with the previous record is not this user's any more.
    dropSocket();
    m_retry->stop();
    m_pending.clear();
    m_phase = Phase::Idle;
    m_backoffMs = kFirstBackoffMs;
    m_refused = false;
    m_lastState = -1;
    m_wasReady = false;
    m_afterLoss = false;
    m_seen.clear();
    m_catchUps.clear();
    m_caughtUp.clear();
    m_othersCoursewareId.clear();
    m_othersPageId.clear();
}

void InkLink::askForMissed()
{
    // The page shown is where the classroom draws what comes; the others'
    // last page is where they went on drawing if the classroom has not
    // turned there (yet). Both, so nothing drawn on either is lost.
    if (m_pageShown)
        catchUp(m_shownCoursewareId, m_shownPageId);
    if (!m_othersPageId.isEmpty() || !m_othersCoursewareId.isEmpty())
        catchUp(m_othersCoursewareId, m_othersPageId);
}

void InkLink::catchUp(const QByteArray &coursewareId, const QByteArray &pageId)
{
    const QByteArray key = pageKeyOf(coursewareId, pageId);
    if (!m_socket || m_catchUps.contains(key) || m_caughtUp.contains(key))
        return;
    // The relay sends the others' packets after one message id: the oldest
    // of the newest seen from each, so that nobody's are skipped (what is
    // sent again is dropped against `upTo`).
    const QHash<QByteArray, qint32> seen = m_seen.value(key);
    qint32 from = 0;
    if (!seen.isEmpty())
        from = *std::min_element(seen.cbegin(), seen.cend());
    inkwire::Frame f;
    f.type = inkwire::FrameType::Replay;
    f.code = kCatchUpType;
    f.coursewareId = coursewareId;
    f.pageId = pageId;
    f.msgId = qMax(0, from);
    const QByteArray bytes = inkwire::encodeFrame(f);
    if (bytes.isEmpty())
        return;
    m_caughtUp.insert(key);
    m_catchUps.insert(key, CatchUp{seen, {}});
    m_socket->write(bytes);
    qCInfo(lcLink) << "link back: asking for what was drawn on" << f.coursewareId << f.pageId << "after message"
                   << f.msgId;
}

void InkLink::tellPage()
{
    if (!m_pageShown || m_phase != Phase::Ready || !m_socket)
        return;
    inkwire::Frame f;
    f.type = inkwire::FrameType::Page;
    f.coursewareId = m_shownCoursewareId;
    f.pageId = m_shownPageId;
    const QByteArray bytes = inkwire::encodeFrame(f);
    if (!bytes.isEmpty())
        m_socket->write(bytes);
}

void InkLink::showPage(const QByteArray &coursewareId, const QByteArray &pageId)
{
    m_shownCoursewareId = coursewareId;
    m_shownPageId = pageId;
    m_pageShown = true;
    // Not queued while the link is down: the next login tells the page the
    // classroom shows then.
    tellPage();
}

static QByteArray seenId(const PacketContent &packet)
{
    return packet.userId + '\0' + QByteArray::number(packet.msgId);
}

void InkLink::noteSeen(const PacketContent &packet)
{
    const QByteArray key = pageKeyOf(packet.coursewareId, packet.pageId);
    qint32 &newest = m_seen[key][packet.userId];
    newest = qMax(newest, packet.msgId);
    const auto c = m_catchUps.find(key);
    if (c != m_catchUps.end())
        c->deliveredSince.insert(seenId(packet));
}

bool InkLink::noteReplayed(const PacketContent &packet, int code)
{
    if (packet.userId == m_login.userId.toUtf8())
        return true;  // the page store tells the student's own apart itself
    const QByteArray key = pageKeyOf(packet.coursewareId, packet.pageId);
    if (code == kCatchUpType) {
        const CatchUp c = m_catchUps.value(key);
        if (packet.msgId <= c.upTo.value(packet.userId, 0) || c.deliveredSince.contains(seenId(packet)))
            return false;
    } else if (code == 0) {
        // The courseware board's replays: what this link delivered is in
        // the classroom's page store already. (The notes, type 1, take
        // their pages whole.)
        const auto page = m_seen.constFind(key);
        if (page != m_seen.cend() && packet.msgId <= page->value(packet.userId, 0))
            return false;
    }
    noteSeen(packet);
    return true;
}

void InkLink::onLivePacket(const PacketContent &packet)
{
    if (packet.userId == m_login.userId.toUtf8()) {
        emit livePacket(packet);
        return;
    }
    m_othersCoursewareId = packet.coursewareId;
    m_othersPageId = packet.pageId;
    if (m_afterLoss) {
        // A page the others turned to while the link was down: its first
        // live packet skips the messages drawn meanwhile. Asked before this
        // packet counts as seen.
        const QByteArray key = pageKeyOf(packet.coursewareId, packet.pageId);
        if (!m_caughtUp.contains(key) && packet.msgId > m_seen.value(key).value(packet.userId, 0) + 1)
            catchUp(packet.coursewareId, packet.pageId);
    }
    noteSeen(packet);
    emit livePacket(packet);
}

void InkLink::open()
{
    if (m_phase != Phase::Idle && m_phase != Phase::Ended)
        return;
    m_backoffMs = kFirstBackoffMs;
    m_refused = false;
    connectNow();
}

void InkLink::stop()
{
    m_retry->stop();
    dropSocket(m_phase == Phase::Ready);
    m_pending.clear();
    m_phase = Phase::Ended;
    qCInfo(lcLink) << "worker stopped";
}

void InkLink::close()
{
    if (m_socket && m_phase == Phase::Ready) {
        inkwire::Frame f;
        f.type = inkwire::FrameType::Close;
        m_socket->write(inkwire::encodeFrame(f));
    }
    stop();
}

void InkLink::send(const QByteArray &frame)
{
    if (frame.isEmpty())
        return;
    if (m_phase == Phase::Ready && m_socket) {
        m_socket->write(frame);
        return;
    }
    if (m_phase == Phase::Ended)
        return;
    if (m_pending.size() >= kMaxPendingFrames) {
        m_pending.removeFirst();
        qCWarning(lcLink) << "link down: oldest waiting frame dropped";
    }
    m_pending.append(frame);
}

void InkLink::connectNow()
{
    if (m_phase == Phase::Ended)
        return;
    dropSocket();
    const Address a = relayAddress();
    if (a.host.isEmpty() || a.port == 0) {
        qCWarning(lcLink) << "no relay address in setting.ini [inkrelay]";
        reportDown();
        scheduleReconnect();
        return;
    }
    m_phase = Phase::Connecting;
    m_reader = inkwire::FrameReader();
    m_socket = new QTcpSocket(this);
    // Bounds what the socket buffers beyond the frame being read.
    m_socket->setReadBufferSize(qint64(inkwire::kMaxFrameBytes) + 64 * 1024);
    connect(m_socket, &QTcpSocket::connected, this, &InkLink::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &InkLink::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &InkLink::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_phase == Phase::Connecting)
            onDisconnected();
    });
    qCInfo(lcLink) << "connecting to" << a.host << a.port;
    m_socket->connectToHost(a.host, a.port);
}

void InkLink::scheduleReconnect()
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Idle;
    // A refused login will not pass sooner by asking often.
    const int delay = m_refused ? kMaxBackoffMs : m_backoffMs;
    m_backoffMs = qMin(m_backoffMs * 2, kMaxBackoffMs);
    m_retry->start(delay);
}

void InkLink::onConnected()
{
    m_phase = Phase::LoggingIn;
    inkwire::Frame f;
    f.type = inkwire::FrameType::Login;
    f.login = m_login;
    m_socket->write(inkwire::encodeFrame(f));
}

void InkLink::onReadyRead()
{
    QTcpSocket *socket = m_socket;
    if (!socket)
        return;
    m_reader.append(socket->readAll());
    inkwire::Frame f;
    while (m_socket == socket && m_reader.next(f))
        handle(f);
    if (m_socket == socket && m_reader.failed()) {
        qCWarning(lcLink) << "relay sent a bad frame:" << m_reader.error();
        socket->abort();
        onDisconnected();
    }
}

void InkLink::handle(const inkwire::Frame &f)
{
    using inkwire::FrameType;
    if (m_phase == Phase::LoggingIn) {
        if (f.type != FrameType::LoginReply) {
            m_reader = inkwire::FrameReader();
            m_socket->abort();
            onDisconnected();
            return;
        }
        if (f.code != inkwire::LoginAccepted) {
            qCWarning(lcLink) << "login refused:" << f.code << f.text;
            m_refused = true;
            dropSocket();
            m_lastState = 2;
            emit connectedState(2);
            scheduleReconnect();
            return;
        }
        m_phase = Phase::Ready;
        m_backoffMs = kFirstBackoffMs;
        m_refused = false;
        qCInfo(lcLink) << "logged in";
        m_lastState = 1;
        emit connectedState(1);
        m_catchUps.clear();  // lost with the previous link
        m_caughtUp.clear();
        tellPage();
        if (m_wasReady) {
            m_afterLoss = true;
            askForMissed();
        }
        m_wasReady = true;
        const QList<QByteArray> pending = std::exchange(m_pending, {});
        for (const QByteArray &frame : pending)
            m_socket->write(frame);
        return;
    }
    switch (f.type) {
    case FrameType::Packet:
        onLivePacket(f.packet);
        break;
    case FrameType::ReplayBegin:
        emit replayPacket(marker(103, f), f.code == kCatchUpType ? 0 : f.code);
        break;
    case FrameType::ReplayPacket:
        if (noteReplayed(f.packet, f.code))
            emit replayPacket(f.packet, f.code == kCatchUpType ? 0 : f.code);
        break;
    case FrameType::ReplayEnd:
        if (f.code == kCatchUpType)
            m_catchUps.remove(pageKeyOf(f.coursewareId, f.pageId));
        emit replayPacket(marker(104, f), f.code == kCatchUpType ? 0 : f.code);
        break;
    case FrameType::KickOut:
        qCInfo(lcLink) << "kicked out:" << f.text;
        stop();
        emit kickedOut();
        break;
    default:
        qCWarning(lcLink) << "unexpected frame from the relay:" << inkwire::frameTypeName(f.type);
        break;
    }
}

void InkLink::onDisconnected()
{
    if (!m_socket || m_phase == Phase::Ended)
        return;
    const bool wasReady = m_phase == Phase::Ready;
    dropSocket();
    qCInfo(lcLink) << (wasReady ? "link lost" : "relay not reached");
    reportDown();
    scheduleReconnect();
}

void InkLink::reportDown()
{
    // One report per loss, not one per attempt.
    if (m_lastState != 0)
        emit connectedState(0);
    m_lastState = 0;
}

void InkLink::dropSocket(bool flush)
{
    if (!m_socket)
        return;
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    if (flush) {
        // What was written (the last strokes, the close frame) leaves first;
        // bounded, since this runs on the link's own thread.
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(kFlushWaitMs);
    }
    socket->abort();
    socket->deleteLater();
}

}  // namespace InkRelaySdk
