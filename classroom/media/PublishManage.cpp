#include "PublishManage.h"

#include "ActionLog.h"
#include "AudioMixSource.h"
#include "DataCenter.h"
#include "HandWriteDialog.h"
#include "HeadVideoWidget.h"
#include "MediaDeviceSetDialog.h"
#include "MediaHooks.h"
#include "RTCManager.h"
#include "ServersSelectDialog.h"
#include "StuMainWindow.h"
#include "Utils.h"
#include "VideoMixSource.h"
#include "ZorRtcEngine.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <CrashVault.h>
#include <MicCapture.h>
#include <RtmpPublisher.h>

#include <QDebug>
#include <QMutexLocker>
#include <QWidget>

#include <atomic>

using namespace zor;

namespace {
// Camera frames seen by onImageAvailableShow, process-wide.
std::atomic<int> g_cameraFrames{0};
}  // namespace

PublishManage *PublishManage::instance()
{
    static PublishManage manager;
    return &manager;
}

PublishManage::PublishManage()
{
    qRegisterMetaType<publish::RtmpStatInfo>("RtmpStatInfo");
    qRegisterMetaType<publish::RtmpServerPair>("RtmpServerPair");
    Utils::installLanguage(QStringLiteral(":/media_cn.qm"), QStringLiteral(":/media_en.qm"));
}

capture::CameraCapture *PublishManage::getCameraCapture()
{
    if (!m_camera) {
        const QString openType = Utils::readSetting(QStringLiteral("CameraOption"), QStringLiteral("openType")).toString();
        const int type = openType == QLatin1String("QT") ? capture::CAMERA_QT
            : openType == QLatin1String("MF")             ? capture::CAMERA_MF
                                                          : capture::CAMERA_VI;
        qInfo() << "[media] camera capture type" << type;
        m_camera = new capture::CameraCapture(nullptr, type);
        connect(m_camera, &capture::CameraCapture::imageAvailable, this, &PublishManage::onImageAvailableShow);
    }
    return m_camera;
}

capture::MicCapture *PublishManage::getMicCapture()
{
    if (!m_mic) {
        m_mic = new capture::MicCapture(nullptr, capture::MIC_DEFAULT);
        AudioMixSource *mix = getAudioMixSource();
        connect(m_mic, &capture::MicCapture::audioVolumeChanged, mix, &AudioMixSource::audioVolumeChanged);
        connect(m_mic, &capture::MicCapture::audioFrameAvailable, mix, &AudioMixSource::micAudioFrameAvailable);
        connect(m_mic, &capture::MicCapture::deviceNumChanged, mix, &AudioMixSource::onDeviceNumChanged);
    }
    return m_mic;
}

player::AudioPlayer *PublishManage::getAudioPlayer()
{
    QMutexLocker lock(&m_playerMutex);
    if (!m_player) {
        m_player = new player::AudioPlayer(nullptr);
        if (!m_player->initCoreAudioHandle()) {
            qWarning() << "[media] the speaker player cannot reach the speakers";
            delete m_player;
            m_player = nullptr;
        }
    }
    return m_player;
}

player::AudioPlayer *PublishManage::currentAudioPlayer()
{
    QMutexLocker lock(&m_playerMutex);
    return m_player;
}

publish::RtmpPublisher *PublishManage::getRtmpPublisher()
{
    if (!m_publisher) {
        m_publisher = new publish::RtmpPublisher(nullptr);
        connect(m_publisher, &publish::RtmpPublisher::netstatChanged, this, &PublishManage::netstatChanged);
        if (!m_serverDialog)
            m_serverDialog = new ServersSelectDialog(nullptr);
        connect(m_publisher, &publish::RtmpPublisher::serverChangedAuto, m_serverDialog,
                &ServersSelectDialog::serverChangedAuto);
    }
    return m_publisher;
}

AudioMixSource *PublishManage::getAudioMixSource()
{
    if (!m_audioMix) {
        m_audioMix = new AudioMixSource(nullptr);
        connect(m_audioMix, &AudioMixSource::audioFrameAvailable, this, &PublishManage::audioFrameAvailable);
        connect(m_audioMix, &AudioMixSource::audioVolumeChangedInMix, this, &PublishManage::audioVolumeChanged);
        connect(m_audioMix, &AudioMixSource::micStatusError, this, &PublishManage::micStatusError);
    }
    return m_audioMix;
}

VideoMixSource *PublishManage::getVideoMixSource()
{
    if (!m_videoMix) {
        m_videoMix = new VideoMixSource(nullptr);
        connect(m_videoMix, &VideoMixSource::contentImageAvailable, this, &PublishManage::contentImageAvailable);
    }
    return m_videoMix;
}

MediaDeviceSetDialog *PublishManage::getMediaDeviceSetDialog()
{
    if (!m_deviceDialog) {
        StuMainWindow *window = StuMainWindow::instance();
        m_deviceDialog = new MediaDeviceSetDialog(window);
        if (!m_rtcSession && window)
            m_rtcSession = window->rtcManager();
        if (m_rtcSession)
            wireDeviceDialog();
        else
            qInfo() << "[media] device dialog made before the real-time session: wired when it comes";
    }
    return m_deviceDialog;
}

void PublishManage::setRtcSession(QObject *session)
{
    m_rtcSession = session;
    if (m_deviceDialog && m_rtcSession)
        wireDeviceDialog();
}

void PublishManage::wireDeviceDialog()
{
    auto *rtc = qobject_cast<RTCManager *>(m_rtcSession.data());
    if (!rtc) {
        qWarning() << "[media] the real-time session takes no device changes";
        return;
    }
    connect(m_deviceDialog, &MediaDeviceSetDialog::ioDevicesChanged, rtc, &RTCManager::onIoDevicesChanged,
            Qt::UniqueConnection);
}

HandWriteDialog *PublishManage::getHandWriteDialog()
{
    if (!m_handWriteDialog)
        m_handWriteDialog = new HandWriteDialog(nullptr);
    return m_handWriteDialog;
}

void PublishManage::releaseAudioPlayer()
{
    QMutexLocker lock(&m_playerMutex);
    if (!m_player)
        return;
    m_player->stop();
    m_player->deleteLater();
    m_player = nullptr;
}

void PublishManage::releaseCameraCapture()
{
    if (!m_camera)
        return;
    m_camera->stop();
    m_camera->deleteLater();
    m_camera = nullptr;
}

void PublishManage::releaseMicCapture()
{
    if (!m_mic)
        return;
    m_mic->stop();
    // Its deviceNumChanged may be what led here: delete it once that returned.
    m_mic->disconnect(this);
    m_mic->deleteLater();
    m_mic = nullptr;
}

HeadVideoWidget *PublishManage::createHeadVideoWidget(QWidget *host)
{
    if (m_headVideo)
        return m_headVideo;
    host->setFixedSize(320, 240);
    m_headVideo = new HeadVideoWidget(host);
    connect(ZorRtcEngine::instance(), &ZorRtcEngine::sigLocalVideo, m_headVideo, &HeadVideoWidget::onShowCameraData);
    connect(this, &PublishManage::otherImageAvailabelShow, m_headVideo, &HeadVideoWidget::onOtherImageAvailable);
    connect(m_headVideo, &HeadVideoWidget::sendLog, this, &PublishManage::onSendLog);
    connect(m_headVideo, &HeadVideoWidget::enableMic, this, &PublishManage::enableMic);
    m_headVideo->show();
    host->raise();
    return m_headVideo;
}

HeadVideoWidget *PublishManage::getHeadVideoWidget() const { return m_headVideo; }

void PublishManage::showDefaultViews()
{
    qInfo() << "show default views";
    if (m_headVideo)
        m_headVideo->showTeacherClosed();
    MediaHooks::instance().showDefaultPage();
    MediaHooks::instance().showDefaultBoardPicture();
}

void PublishManage::startVideoMix()
{
    VideoMixSource *mix = getVideoMixSource();
    mix->setFrameRate(12);
    mix->start();
}

void PublishManage::setFrameRate(int fps)
{
    m_frameStep = fps / 15;
    if (m_frameStep < 2)
        m_frameStep = 1;
    qInfo() << "[media] frame rate" << fps << "step" << m_frameStep;
}

void PublishManage::setMicMuted(bool muted) { MediaHooks::instance().setMicMuted(muted); }

void PublishManage::appendMetadata(const QList<publish::UserDataPair> &list)
{
    if (m_publisher)
        m_publisher->appendMetadata(list);
}

void PublishManage::onServerChanged(const publish::RtmpServerPair &pair)
{
    getRtmpPublisher()->onServerChanged(pair);
    CrashVault_SDK::setStreamNode(pair.s7, DataCenter::instance()->streamInfo()->text3);
}

void PublishManage::sendRtmpLog(const QString &category, const QJsonObject &extra)
{
    QJsonObject record{{"type", "rtmplog"},
                       {"uri", m_info.value("uri").toString()},
                       {"liveid", m_info.value("liveid").toString()},
                       {"teacherid", m_info.value("teacherid").toString()}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isString())
            record.insert(it.key(), it.value());
        else
            record.insert(it.key(), it.value().toVariant().toLongLong());
    }
    ActionLog::instance()->sendLog(category, record);
}

void PublishManage::imageAvailable(QImage) {}

void PublishManage::audioFrameAvailable(QByteArray) {}

void PublishManage::netstatChanged(publish::RtmpStatInfo stat)
{
    if (stat.state == 1)
        CrashVault_SDK::checkExceptionInfos(tr("Pull_Stream_Module"), tr("network exception!"));
}

void PublishManage::onSendLog(QString logType)
{
    emit logToUpload(QStringLiteral("interactlog"), QJsonObject{{"eventtype", "live_liveroom"},
                                                               {"sno", "1.1"},
                                                               {"stable", "2"},
                                                               {"logtype", logType}});
}

void PublishManage::onOtherImageAvailableShow(int uid, QImage image)
{
    Q_UNUSED(uid)
    emit otherImageAvailabelShow(image);
}

void PublishManage::onImageAvailableShow(QImage image)
{
    const int n = g_cameraFrames++;
    if (n % m_frameStep == 0)
        emit imageAvailableShow(image);
}
