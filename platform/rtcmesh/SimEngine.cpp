#include "SimEngine.h"

#include "SimSession.h"

#include <DeviceBackend.h>
#include <MultimediaLock.h>
#include <SyntheticDevices.h>

#include <QAudioDeviceInfo>
#include <QCameraInfo>
#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <cstring>

namespace rtc::sim {

namespace {

SharedState &state()
{
    static SharedState s;
    return s;
}

// Copies text into a buffer of size bytes, cut at a character boundary.
void copyText(const QByteArray &text, char *out, int size)
{
    if (!out || size <= 0)
        return;
    int n = std::min<int>(text.size(), size - 1);
    while (n > 0 && n < text.size() && (uchar(text.at(n)) & 0xC0) == 0x80)
        --n;  // do not end inside a UTF-8 sequence
    std::memcpy(out, text.constData(), size_t(n));
    out[n] = '\0';
}

QVector<SimDeviceList::Device> audioDevices(QAudio::Mode mode)
{
    QVector<SimDeviceList::Device> out;
    if (zor::media::syntheticDevicesSelected()) {
        const char *name = mode == QAudio::AudioOutput ? zor::media::SyntheticDevices::speakerName()
                                                       : zor::media::SyntheticDevices::microphoneName();
        out.append(SimDeviceList::Device{QByteArray(name), QByteArray("synthetic")});
        return out;
    }
    const QMutexLocker lock(&zor::media::multimediaLock());
    for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(mode))
        out.append({info.deviceName().toUtf8(), info.deviceName().toUtf8()});
    return out;
}

}  // namespace

void SimDeviceList::setDevices(const QVector<Device> &devices)
{
    QMutexLocker lock(&m_mutex);
    m_devices = devices;
}

int SimDeviceList::getCount()
{
    QMutexLocker lock(&m_mutex);
    return m_devices.size();
}

bool SimDeviceList::setDevice(int index)
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= m_devices.size())
        return false;
    m_selected = m_devices.at(index).id;
    return true;
}

bool SimDeviceList::getDevice(int index, char *name, int nameSize, char *id, int idSize)
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= m_devices.size() || !name || !id || nameSize <= 0 || idSize <= 0)
        return false;
    copyText(m_devices.at(index).name, name, nameSize);
    copyText(m_devices.at(index).id, id, idSize);
    return true;
}

QByteArray SimDeviceList::selectedId() const
{
    QMutexLocker lock(&m_mutex);
    return m_selected;
}

SimEngine::SimEngine() = default;

SimEngine::~SimEngine()
{
    if (m_thread) {
        QMetaObject::invokeMethod(m_session, &SimSession::shutdown, Qt::BlockingQueuedConnection);
        // The session and its timers belong to the engine's thread: it is
        // deleted there, as that thread finishes, not from this one (which at
        // program exit no longer has an application object).
        m_session->deleteLater();
        m_thread->quit();
        m_thread->wait();
        m_session = nullptr;
        delete m_thread;
    }
    state().handler = nullptr;
    state().observer = nullptr;
}

IDeviceCollection *SimEngine::getVideoDevices()
{
    QVector<SimDeviceList::Device> devices;
    // The synthetic device set (setting) stands for the machine's devices;
    // the engine's own picture without a camera is its test pattern.
    if (zor::media::syntheticDevicesSelected()) {
        m_video.setDevices({SimDeviceList::Device{QByteArray(zor::media::SyntheticDevices::cameraName()),
                                                  QByteArray("synthetic")}});
        return &m_video;
    }
    const QMutexLocker lock(&zor::media::multimediaLock());
    for (const QCameraInfo &info : QCameraInfo::availableCameras())
        devices.append({info.description().toUtf8(), info.deviceName().toUtf8()});
    m_video.setDevices(devices);
    return &m_video;
}

IDeviceCollection *SimEngine::getPlaybackDevices()
{
    m_playback.setDevices(audioDevices(QAudio::AudioOutput));
    return &m_playback;
}

IDeviceCollection *SimEngine::getRecordingDevices()
{
    m_recording.setDevices(audioDevices(QAudio::AudioInput));
    return &m_recording;
}

int SimEngine::initWithToken(const char *token, int)
{
    if (!token || !*token)
        return RTC_ERR_INVALID_TOKEN;
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("rtcmesh"));
        m_session = new SimSession(state());
        m_session->moveToThread(m_thread);
        m_thread->start();
    }
    const QByteArray copy(token);
    QMetaObject::invokeMethod(m_session, [s = m_session, copy] { s->setToken(copy); });
    return RTC_OK;
}

void SimEngine::post(const char *method)
{
    if (!m_session) {
        qWarning() << "rtcmesh:" << method << "before initialisation, ignored";
        return;
    }
    QMetaObject::invokeMethod(m_session, method, Qt::QueuedConnection);
}

void SimEngine::joinRoom()
{
    if (m_session) {
        const QByteArray camera = m_video.selectedId();
        QMetaObject::invokeMethod(m_session, [s = m_session, camera] { s->setCameraId(camera); });
    }
    post("join");
}

void SimEngine::leaveRoom() { post("leave"); }

void SimEngine::enableLocalVideo(bool enabled)
{
    state().localVideoEnabled = enabled;
    if (m_session)
        post("localVideoChanged");
}

void SimEngine::muteLocalVideo(bool muted)
{
    state().localVideoMuted = muted;
    if (m_session)
        post("localVideoChanged");
}

void SimEngine::enableLocalAudio(bool enabled) { state().localAudioEnabled = enabled; }
void SimEngine::muteLocalAudio(bool muted) { state().localAudioMuted = muted; }
void SimEngine::enableVideo(bool enabled) { state().videoEnabled = enabled; }
void SimEngine::setVideoBitrate(int kbps) { state().bitrate = kbps; }
void SimEngine::setVideoFrameRate(int fps) { state().fps = fps; }

bool SimEngine::setEngineSwitch(bool on)
{
    // The simulation has no second mode to switch to.
    (void)on;
    return false;
}

void SimEngine::registerVideoFrameObserver(IRTCVideoFrameObserver *observer) { state().observer = observer; }
void SimEngine::registerEventHandler(IRTCEngineEventHandler *handler) { state().handler = handler; }

}  // namespace rtc::sim

namespace {
QMutex g_engineMutex;
rtc::sim::SimEngine *g_engine = nullptr;
}  // namespace

rtc::IRTCEngine *getRtcEngineInstance()
{
    QMutexLocker lock(&g_engineMutex);
    if (!g_engine) {
        if (!QCoreApplication::instance()) {
            qWarning() << "rtcmesh: no application object, no engine";
            return nullptr;
        }
        g_engine = new rtc::sim::SimEngine;
    }
    return g_engine;
}

void releaseRtcEngineInstance()
{
    QMutexLocker lock(&g_engineMutex);
    delete g_engine;
    g_engine = nullptr;
}
