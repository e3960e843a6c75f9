#pragma once
// Owner of the classroom's local media objects: the media library's captures,
// player and publisher, the two mix sources, the head video widget and the
// media dialogs. Each is made on first use and lives until exit; only the
// player and the two captures are released and made again (the device
// dialog does). Releases stop the object and delete it later, so a release
// may run inside that object's own signal.

#include <MediaRecords.h>

#include <QImage>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QPointer>

namespace zor {
namespace capture {
class CameraCapture;
class MicCapture;
}  // namespace capture
namespace player {
class AudioPlayer;
}
namespace publish {
class RtmpPublisher;
}
}  // namespace zor

class AudioMixSource;
class HandWriteDialog;
class HeadVideoWidget;
class MediaDeviceSetDialog;
class ServersSelectDialog;
class VideoMixSource;
class QWidget;

class PublishManage : public QObject {
    Q_OBJECT
public:
    static PublishManage *instance();

    zor::capture::CameraCapture *getCameraCapture();
    zor::capture::MicCapture *getMicCapture();
    // Null when the player cannot reach the speakers.
    zor::player::AudioPlayer *getAudioPlayer();
    // The player when one exists; never makes one.
    zor::player::AudioPlayer *currentAudioPlayer();
    zor::publish::RtmpPublisher *getRtmpPublisher();
    AudioMixSource *getAudioMixSource();
    VideoMixSource *getVideoMixSource();
    // Made on first use; its device choices go to the real-time session,
    // which may come later (setRtcSession).
    MediaDeviceSetDialog *getMediaDeviceSetDialog();
    // The classroom's real-time session, once the room entry made it; the
    // device dialog is wired to it whether it was made before or after.
    Q_INVOKABLE void setRtcSession(QObject *session);
    QObject *rtcSession() const { return m_rtcSession; }
    // The tablet settings dialog: no parent, made on first use.
    HandWriteDialog *getHandWriteDialog();
    // Made together with the publisher; null before.
    ServersSelectDialog *getServersSelectDialog() const { return m_serverDialog; }

    void releaseAudioPlayer();
    void releaseCameraCapture();
    void releaseMicCapture();

    // Fixes the host to 320 x 240, creates the head video widget in it and
    // wires it; once.
    HeadVideoWidget *createHeadVideoWidget(QWidget *host);
    HeadVideoWidget *getHeadVideoWidget() const;
    // The teacher left: the closed picture, the default page and board picture.
    void showDefaultViews();
    void startVideoMix();
    // Frame step := fps / 15, at least 1.
    void setFrameRate(int fps);
    int frameStep() const { return m_frameStep; }
    void setCurServerIndex(int index) { m_serverIndex = index; }
    int curServerIndex() const { return m_serverIndex; }
    void setMicMuted(bool muted);
    void appendMetadata(const QList<zor::publish::UserDataPair> &list);
    void onServerChanged(const zor::publish::RtmpServerPair &pair);
    void sendRtmpLog(const QString &category, const QJsonObject &extra);

signals:
    void audioVolumeChanged(uint value, uint max);
    void imageAvailableShow(QImage image);
    void logToUpload(QString logCat, QJsonObject data);
    void otherImageAvailabelShow(QImage image);
    void otherPptAvailabelShow(QImage image);
    void contentImageAvailable(int source, QImage image);
    void enableMic(bool enable);
    void micStatusError(bool isError);

public slots:
    void imageAvailable(QImage image);
    void audioFrameAvailable(QByteArray data);
    void netstatChanged(zor::publish::RtmpStatInfo stat);
    void onSendLog(QString logType);
    void onOtherImageAvailableShow(int uid, QImage image);
    void onImageAvailableShow(QImage image);

private:
    PublishManage();
    void wireDeviceDialog();

    zor::publish::RtmpPublisher *m_publisher = nullptr;
    zor::capture::CameraCapture *m_camera = nullptr;
    zor::capture::MicCapture *m_mic = nullptr;
    zor::player::AudioPlayer *m_player = nullptr;
    QMutex m_playerMutex;
    VideoMixSource *m_videoMix = nullptr;
    AudioMixSource *m_audioMix = nullptr;
    QPointer<MediaDeviceSetDialog> m_deviceDialog;
    QPointer<QObject> m_rtcSession;
    QPointer<HandWriteDialog> m_handWriteDialog;
    QPointer<HeadVideoWidget> m_headVideo;
    int m_serverIndex = 0;
    ServersSelectDialog *m_serverDialog = nullptr;
    // Nothing fills it: the "rtmplog" keys stay empty.
    QJsonObject m_info;
    int m_frameStep = 1;
};
