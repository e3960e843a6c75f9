#include "ZorRtcEngine.h"

#include "IEngineEventHandler.h"
#include "VideoFrameObserver.h"

#include <QDebug>
#include <QStringList>

namespace {

ZorRtcEngine::Provider &provider()
{
    static ZorRtcEngine::Provider p{[] { return getRtcEngineInstance(); }, [] { releaseRtcEngineInstance(); }};
    return p;
}

constexpr int kNameSize = 1024;

}  // namespace

void ZorRtcEngine::setProvider(Provider p) { provider() = std::move(p); }

ZorRtcEngine *ZorRtcEngine::instance()
{
    static ZorRtcEngine engine;
    return &engine;
}

ZorRtcEngine::ZorRtcEngine()
{
    m_handler = new IEngineEventHandler(this);
    m_videoObserver = new VideoFrameObserver(this);
    m_audioObserver = new AudioFrameObserver(this);
}

ZorRtcEngine::~ZorRtcEngine()
{
    if (m_engine) {
        // The engine's thread stops before the observers go.
        m_engine = nullptr;
        if (provider().release)
            provider().release();
    }
    delete m_videoObserver;
    delete m_audioObserver;
}

int ZorRtcEngine::bitrateBucket(int kbps)
{
    if (kbps <= 200)
        return 200;
    if (kbps <= 350)
        return 350;
    if (kbps <= 400)
        return 400;
    if (kbps <= 600)
        return 600;
    if (kbps <= 1000)
        return 1000;
    return 350;
}

bool ZorRtcEngine::init(const MediaInfo &info)
{
    m_info = info;
    m_token = info.token.toUtf8();
    m_engine = provider().get ? provider().get() : nullptr;
    if (!m_engine) {
        m_lastInitCode = -1;
        qWarning() << "rtc engine not available";
        return false;
    }
    // Only the code is logged, never the token.
    m_lastInitCode = m_engine->initWithToken(m_token.constData(), 0);
    qInfo().noquote() << "AVRtcLiveHandler initWithToken failed ,ret = " + QString::number(m_lastInitCode);
    if (m_lastInitCode != 0)
        return false;
    m_engine->registerEventHandler(m_handler);
    m_engine->registerVideoFrameObserver(m_videoObserver);
    m_videoObserver->setTargetWidth(info.width);
    m_videoObserver->setTargetHeight(info.height);
    // Unique connections: a second start must not deliver every event twice.
    connect(m_videoObserver, &VideoFrameObserver::sigRemoteVideo, this, &ZorRtcEngine::sigRemoteVideo,
            Qt::UniqueConnection);
    connect(m_videoObserver, &VideoFrameObserver::sigLocalVideo, this, &ZorRtcEngine::sigLocalVideo,
            Qt::UniqueConnection);
    connect(m_audioObserver, &AudioFrameObserver::sigMixAudio, this, &ZorRtcEngine::sigMixAudio,
            Qt::UniqueConnection);
    connect(m_handler, &IEngineEventHandler::eventNotify, this, &ZorRtcEngine::eventNotify, Qt::UniqueConnection);
    return true;
}

void ZorRtcEngine::joinRoom()
{
    if (!m_engine)
        return;
    m_engine->joinRoom();
    m_engine->enableVideo(true);
    m_engine->setVideoBitrate(bitrateBucket(m_info.bitrate));
    m_engine->setVideoFrameRate(m_info.fps);
    m_engine->enableLocalAudio(true);
    m_engine->muteLocalAudio(false);
}

void ZorRtcEngine::leaveRoom()
{
    if (m_engine)
        m_engine->leaveRoom();
}

void ZorRtcEngine::enableLocalAudio(bool on)
{
    if (!m_engine)
        return;
    m_engine->enableLocalAudio(on);
    m_engine->muteLocalAudio(!on);
}

void ZorRtcEngine::enableLocalVideo(bool on)
{
    if (!m_engine)
        return;
    m_engine->enableLocalVideo(on);
    m_engine->muteLocalVideo(!on);
}

void ZorRtcEngine::muteLocalVideo(bool cameraOn)
{
    if (m_engine)
        m_engine->muteLocalVideo(!cameraOn);
}

void ZorRtcEngine::setEngineSwitch(bool on)
{
    if (!m_engine)
        return;
    const bool accepted = m_engine->setEngineSwitch(on);
    m_engineSwitch = accepted && on;
}

void ZorRtcEngine::selectByPrefix(rtc::IDeviceCollection *list, const QString &prefix, const char *kind)
{
    if (!list)
        return;
    const int count = list->getCount();
    for (int i = 0; i < count; ++i) {
        char name[kNameSize] = {};
        char id[kNameSize] = {};
        if (!list->getDevice(i, name, kNameSize, id, kNameSize))
            continue;
        const QString deviceName = QString::fromUtf8(name);
        if (!deviceName.startsWith(prefix, Qt::CaseSensitive))
            continue;
        const bool ok = list->setDevice(i);
        qInfo().noquote() << QStringLiteral("change %1 to \"%2\": %3").arg(kind, deviceName, ok ? "ok" : "failed");
        return;
    }
}

void ZorRtcEngine::changeMic(const QString &prefix)
{
    if (m_engine)
        selectByPrefix(m_engine->getRecordingDevices(), prefix, "microphone");
}

void ZorRtcEngine::changeSpeaker(const QString &prefix)
{
    if (m_engine)
        selectByPrefix(m_engine->getPlaybackDevices(), prefix, "speaker");
}

void ZorRtcEngine::changeVideo(const QString &prefix)
{
    if (m_engine)
        selectByPrefix(m_engine->getVideoDevices(), prefix, "camera");
}

QMap<QString, QVariant> ZorRtcEngine::getCameraDeviceList()
{
    QMap<QString, QVariant> out;
    if (!m_engine)
        return out;
    rtc::IDeviceCollection *list = m_engine->getVideoDevices();
    if (!list)
        return out;
    QStringList names, guids;
    const int count = list->getCount();
    for (int i = 0; i < count; ++i) {
        char name[512] = {};
        char id[512] = {};
        if (!list->getDevice(i, name, sizeof name, id, sizeof id))
            continue;
        names << QString::fromUtf8(name);
        guids << QString::fromUtf8(id);
    }
    if (names.isEmpty())
        return out;
    out.insert("name", names);
    out.insert("guid", guids);
    out.insert("length", names.size());
    return out;
}
