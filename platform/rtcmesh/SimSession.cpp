#include "SimSession.h"

#include "CameraSource.h"
#include "IniSettings.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace rtc::sim {

namespace {

constexpr int kRemoteWidth = 640;
constexpr int kRemoteHeight = 480;
constexpr int kFrameIntervalMs = 66;  // 15 frames per second
constexpr int kFirstRejoinMs = 500;   // joining a lost room again: first wait, doubling
constexpr int kMaxRejoinMs = 8000;
constexpr int kStatsIntervalMs = 2000;

// BT.601 limited-range colours of the bars: white, yellow, cyan, green,
// magenta, red, blue, black.
struct Yuv { uint8_t y, u, v; };
constexpr Yuv kBars[8] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                          {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/setting.ini";
}

}  // namespace

void I420Picture::resize(int w, int h)
{
    width = w;
    height = h;
    y.resize(size_t(w) * h);
    u.resize(size_t((w + 1) / 2) * ((h + 1) / 2));
    v.resize(u.size());
}

RTCVideoFrame I420Picture::frame() const
{
    RTCVideoFrame f;
    f.width = width;
    f.height = height;
    f.yStride = width;
    f.uStride = f.vStride = (width + 1) / 2;
    f.yBuffer = y.data();
    f.uBuffer = u.data();
    f.vBuffer = v.data();
    return f;
}

void drawPattern(I420Picture &p, int phase, bool remote)
{
    const int w = p.width, h = p.height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const int shift = (phase * 4) % w;
    const int barWidth = std::max(1, w / 8);
    // The remote pattern shows the bars, the local one a grey ramp, so the
    // inset and the teacher's tile can be told apart.
    for (int row = 0; row < h; ++row) {
        uint8_t *line = p.y.data() + size_t(row) * w;
        for (int x = 0; x < w; ++x) {
            const int bar = ((x + shift) % w) / barWidth % 8;
            line[x] = remote ? kBars[bar].y : uint8_t(16 + (((x + shift) % w) * 219) / w);
        }
    }
    for (int row = 0; row < ch; ++row) {
        uint8_t *lu = p.u.data() + size_t(row) * cw;
        uint8_t *lv = p.v.data() + size_t(row) * cw;
        for (int x = 0; x < cw; ++x) {
            const int bar = ((2 * x + shift) % w) / barWidth % 8;
            lu[x] = remote ? kBars[bar].u : 128;
            lv[x] = remote ? kBars[bar].v : 128;
        }
    }
    // A white block bouncing diagonally.
    const int block = std::max(8, h / 8);
    const int spanX = std::max(1, w - block), spanY = std::max(1, h - block);
    const int t = phase * 6;
    const int bx = (t / spanX) % 2 ? spanX - t % spanX : t % spanX;
    const int by = (t / spanY) % 2 ? spanY - t % spanY : t % spanY;
    for (int row = by; row < std::min(h, by + block); ++row)
        std::memset(p.y.data() + size_t(row) * w + bx, 235, size_t(std::min(block, w - bx)));
    for (int row = by / 2; row < std::min(ch, (by + block) / 2); ++row) {
        std::memset(p.u.data() + size_t(row) * cw + bx / 2, 128, size_t(std::min(block / 2, cw - bx / 2)));
        std::memset(p.v.data() + size_t(row) * cw + bx / 2, 128, size_t(std::min(block / 2, cw - bx / 2)));
    }
}

void CpuSampler::sample(double *system, double *own)
{
    *system = 0;
    *own = 0;
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    if (fields.size() < 5 || fields.first() != "cpu")
        return;
    unsigned long long total = 0, idle = 0;
    for (int i = 1; i < fields.size(); ++i)
        total += fields.at(i).toULongLong();
    idle = fields.at(4).toULongLong() + (fields.size() > 5 ? fields.at(5).toULongLong() : 0);

    unsigned long long ownTicks = 0;
    QFile self(QStringLiteral("/proc/self/stat"));
    if (self.open(QIODevice::ReadOnly)) {
        const QByteArray line = self.readAll();
        // Fields after the command name, which may hold spaces: utime is the
        // 14th field, stime the 15th.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 12)
            ownTicks = rest.at(11).toULongLong() + rest.at(12).toULongLong();
    }
    if (m_total && total > m_total) {
        const double dt = double(total - m_total);
        *system = 100.0 * (dt - double(idle - m_idle)) / dt;
        // Own ticks count one CPU, the total all of them.
        *own = 100.0 * double(ownTicks - m_own) / dt;
    }
    m_total = total;
    m_idle = idle;
    m_own = ownTicks;
}

SimSession::SimSession(SharedState &state, QObject *parent)
    : QObject(parent), m_state(state), m_rejoinTimer(this), m_frameTimer(this), m_statsTimer(this)
{
    m_rejoinTimer.setSingleShot(true);
    connect(&m_rejoinTimer, &QTimer::timeout, this, &SimSession::join);
    m_frameTimer.setInterval(kFrameIntervalMs);
    m_statsTimer.setInterval(kStatsIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &SimSession::tickFrames);
    connect(&m_statsTimer, &QTimer::timeout, this, &SimSession::tickStats);
    m_remotePicture.resize(kRemoteWidth, kRemoteHeight);
    m_localPicture.resize(kRemoteWidth, kRemoteHeight);
}

SimSession::~SimSession() = default;

void SimSession::shutdown()
{
    m_rejoining = false;
    m_rejoinTimer.stop();
    m_frameTimer.stop();
    m_statsTimer.stop();
    m_camera.reset();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
}

void SimSession::join()
{
    if (m_socket) {
        qInfo() << "rtcmesh: join while a session is open, ignored";
        return;
    }
    const QString group = QStringLiteral("rtcmesh");
    const QString host = zor::settings::readIni(settingsPath(), group, QStringLiteral("host")).toString();
    const int port = zor::settings::readIni(settingsPath(), group, QStringLiteral("port")).toInt();
    if (host.isEmpty() || port <= 0 || port > 65535) {
        if (auto *h = handler())
            h->onError(RTC_ERR_NO_SERVER, "no media room configured");
        return;
    }
    m_leaving = false;
    m_inbox.clear();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &SimSession::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimSession::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &SimSession::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SimSession::onSocketError);
    if (auto *h = handler())
        h->onConnectionStateChanged(CONNECTION_CONNECTING, "connecting");
    m_socket->connectToHost(host, quint16(port));
}

void SimSession::onConnected()
{
    // The token goes to the room only.
    const QJsonObject hello{{"cmd", "join"}, {"token", QString::fromUtf8(m_token)}};
    m_socket->write(QJsonDocument(hello).toJson(QJsonDocument::Compact) + '\n');
}

void SimSession::onReadyRead()
{
    m_inbox += m_socket->readAll();
    int nl;
    while ((nl = m_inbox.indexOf('\n')) >= 0) {
        const QByteArray line = m_inbox.left(nl);
        m_inbox.remove(0, nl + 1);
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            handle(doc.object());
        else
            qWarning() << "rtcmesh: unreadable line from the media room";
        if (!m_socket)
            return;
    }
    if (m_inbox.size() > 65536) {
        qWarning() << "rtcmesh: media room line too long, session closed";
        m_socket->abort();
    }
}

void SimSession::handle(const QJsonObject &e)
{
    IRTCEngineEventHandler *h = handler();
    const QString event = e.value("event").toString();
    const unsigned int uid = unsigned(e.value("uid").toVariant().toLongLong());
    if (event == "joined") {
        m_joined = true;
        m_rejoining = false;
        m_firstLocalSent = false;
        if (h) {
            h->onConnectionStateChanged(CONNECTION_CONNECTED, "connected");
            h->onJoinedRoom(uid, e.value("room").toString().toUtf8().constData());
            h->onLastMileQuality(QUALITY_GOOD);
        }
        double system, own;
        m_cpu.sample(&system, &own);  // the first statistics then cover two seconds
    } else if (event == "userJoined") {
        Remote &r = m_remotes[uid];
        r.video = e.value("video").toBool(true);
        r.firstFrameSent = false;
        if (h)
            h->onUserJoined(uid);
    } else if (event == "userLeft") {
        m_remotes.remove(uid);
        if (h)
            h->onUserOffline(uid);
    } else if (event == "videoMuted") {
        const bool muted = e.value("muted").toBool();
        if (m_remotes.contains(uid))
            m_remotes[uid].video = !muted;
        if (h)
            h->onUserMuteVideo(uid, muted);
    } else if (event == "error") {
        if (h)
            h->onError(RTC_RET_CODE(e.value("code").toInt()), e.value("msg").toString().toUtf8().constData());
    } else if (event == "refused") {
        if (h)
            h->onError(RTC_ERR_TOKEN_REFUSED, e.value("msg").toString().toUtf8().constData());
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    } else if (event == "left") {
        finishLeave();
    }
    if (m_joined) {
        if (!m_frameTimer.isActive())
            m_frameTimer.start();
        if (!m_statsTimer.isActive())
            m_statsTimer.start();
    }
}

void SimSession::leave()
{
    m_rejoining = false;
    m_rejoinTimer.stop();
    if (!m_socket) {
        // Not in a room: the leave is complete at once.
        if (auto *h = handler())
            h->onLeaveRoom();
        return;
    }
    m_leaving = true;
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write("{\"cmd\":\"leave\"}\n");
    else
        finishLeave();
}

void SimSession::finishLeave()
{
    m_joined = false;
    m_remotes.clear();
    m_statsTimer.stop();
    if (!(m_state.localVideoEnabled && !m_state.localVideoMuted))
        m_frameTimer.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (auto *h = handler()) {
        h->onConnectionStateChanged(CONNECTION_DISCONNECTED, "left");
        h->onLeaveRoom();
    }
}

void SimSession::onDisconnected()
{
    if (m_leaving) {
        finishLeave();
        return;
    }
    const bool wasJoined = m_joined;
    m_joined = false;
    m_remotes.clear();
    m_statsTimer.stop();
    m_socket->deleteLater();
    m_socket->disconnect(this);
    m_socket = nullptr;
    if (wasJoined) {
        m_rejoining = true;
        m_rejoinDelayMs = 0;
    }
    if (auto *h = handler()) {
        h->onConnectionStateChanged(m_rejoining ? CONNECTION_RECONNECTING : CONNECTION_DISCONNECTED,
                                    "connection lost");
        if (wasJoined)
            h->onError(RTC_ERR_CONNECTION_LOST, "connection to the media room lost");
    }
    if (m_rejoining)
        scheduleRejoin();
}

void SimSession::scheduleRejoin()
{
    m_rejoinDelayMs = m_rejoinDelayMs == 0 ? kFirstRejoinMs : qMin(m_rejoinDelayMs * 2, kMaxRejoinMs);
    qInfo() << "rtcmesh: media room lost; joining again in" << m_rejoinDelayMs << "ms";
    m_rejoinTimer.start(m_rejoinDelayMs);
}

void SimSession::onSocketError()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    if (m_joined || m_leaving)
        return;  // onDisconnected reports it
    const QByteArray msg = m_socket->errorString().toUtf8();
    m_socket->disconnect(this);
    m_socket->deleteLater();
    m_socket = nullptr;
    if (m_rejoining) {
        // Still away: the loss was reported once; try again later.
        scheduleRejoin();
        return;
    }
    if (auto *h = handler()) {
        h->onConnectionStateChanged(CONNECTION_FAILED, msg.constData());
        h->onError(RTC_ERR_CONNECT_FAILED, msg.constData());
    }
}

void SimSession::localVideoChanged()
{
    const bool on = m_state.localVideoEnabled && !m_state.localVideoMuted;
    if (on && !m_cameraChecked) {
        // Chosen once per session start: a camera when one exists, else the pattern.
        m_cameraChecked = true;
        m_camera = CameraSource::open(m_cameraId, [this](const RTCVideoFrame &f) { deliverLocal(f); });
        if (m_camera)
            qInfo().noquote() << "rtcmesh: local video from the camera" << m_camera->description();
        else
            qInfo() << "rtcmesh: no camera, local video is a test pattern";
    }
    if (on || m_joined) {
        if (!m_frameTimer.isActive())
            m_frameTimer.start();
    } else {
        m_frameTimer.stop();
    }
}

void SimSession::deliverLocal(const RTCVideoFrame &frame)
{
    if (!m_state.localVideoEnabled || m_state.localVideoMuted)
        return;
    if (!m_firstLocalSent) {
        m_firstLocalSent = true;
        if (auto *h = handler())
            h->onFirstLocalVideoFrame(frame.width, frame.height);
    }
    if (auto *o = m_state.observer.load())
        o->onLocalVideoFrame(frame);
}

void SimSession::tickFrames()
{
    ++m_phase;
    if (!m_camera && m_state.localVideoEnabled && !m_state.localVideoMuted) {
        drawPattern(m_localPicture, m_phase, false);
        deliverLocal(m_localPicture.frame());
    }
    if (!m_joined || !m_state.videoEnabled)
        return;
    bool drawn = false;
    for (auto it = m_remotes.begin(); it != m_remotes.end(); ++it) {
        if (!it->video)
            continue;
        if (!drawn) {
            drawPattern(m_remotePicture, m_phase, true);
            drawn = true;
        }
        if (!it->firstFrameSent) {
            it->firstFrameSent = true;
            if (auto *h = handler())
                h->onFirstRemoteVideoFrame(it.key(), m_remotePicture.width, m_remotePicture.height);
        }
        if (auto *o = m_state.observer.load())
            o->onRemoteVideoFrame(it.key(), m_remotePicture.frame());
    }
}

void SimSession::tickStats()
{
    IRTCEngineEventHandler *h = handler();
    if (!h || !m_joined)
        return;
    bool remoteVideo = false;
    for (const Remote &r : qAsConst(m_remotes))
        remoteVideo = remoteVideo || r.video;
    const bool localVideo = m_state.localVideoEnabled && !m_state.localVideoMuted;
    const bool localAudio = m_state.localAudioEnabled && !m_state.localAudioMuted;
    // Synthetic rates: what the streams would carry, with a little jitter.
    const int jitter = (m_phase * 7) % 11 - 5;
    RTCStats stats;
    stats.rxAudioKBitRate = m_remotes.isEmpty() ? 0 : uint16_t(24 + jitter / 2);
    stats.txAudioKBitRate = localAudio ? uint16_t(24 + jitter / 2) : 0;
    stats.rxVideoKBitRate = remoteVideo ? uint16_t(std::max(0, 400 + 4 * jitter)) : 0;
    stats.txVideoKBitRate = localVideo ? uint16_t(std::max(0, m_state.bitrate.load() + 2 * jitter)) : 0;
    m_cpu.sample(&stats.cpuTotalUsage, &stats.cpuAppUsage);
    h->onRtcStats(&stats);
    h->onNetworkQuality(0, QUALITY_GOOD, remoteVideo ? QUALITY_GOOD : QUALITY_EXCELLENT);
}

}  // namespace rtc::sim
