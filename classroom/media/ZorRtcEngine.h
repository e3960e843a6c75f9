#pragma once
// The classroom's single owner of the real-time engine: starts it, joins and
// leaves the room, switches devices by name and re-emits the event handler's
// and the frame observer's signals on the main thread.

#include "RgbFrame.h"

#include <RtcEngine.h>

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class IEngineEventHandler;
class VideoFrameObserver;
class AudioFrameObserver;

// Start values of the engine.
struct MediaInfo {
    int type = 0;
    int width = 0;
    int height = 0;
    QString text1;
    QString text2;
    int value1 = 0;
    int value2 = 0;
    QString text3;
    QString text4;
    QString text5;
    QString pullStreamName;
    QString text6;
    QString token;
    int bitrate = 0;
    int fps = 0;
};

class ZorRtcEngine : public QObject {
    Q_OBJECT
public:
    static ZorRtcEngine *instance();

    // The engine's provider, replaceable by tests; the default is the
    // platform's getRtcEngineInstance / releaseRtcEngineInstance.
    struct Provider {
        std::function<rtc::IRTCEngine *()> get;
        std::function<void()> release;
    };
    static void setProvider(Provider provider);

    // False when there is no engine or it refuses the token; lastInitCode()
    // then holds the engine's code (-1 for no engine).
    bool init(const MediaInfo &info);
    int lastInitCode() const { return m_lastInitCode; }
    void joinRoom();
    void leaveRoom();
    void enableLocalAudio(bool on);
    void enableLocalVideo(bool on);
    void muteLocalVideo(bool cameraOn);
    void setEngineSwitch(bool on);
    void changeMic(const QString &prefix);
    void changeSpeaker(const QString &prefix);
    void changeVideo(const QString &prefix);
    // {"name": [...], "guid": [...], "length": n}, or empty with no readable camera.
    QMap<QString, QVariant> getCameraDeviceList();

    static int bitrateBucket(int kbps);
    MediaInfo mediaInfo() const { return m_info; }
    bool engineSwitch() const { return m_engineSwitch; }
    VideoFrameObserver *videoObserver() const { return m_videoObserver; }
    IEngineEventHandler *eventHandler() const { return m_handler; }

    ~ZorRtcEngine() override;

signals:
    void eventNotify(QJsonObject obj);
    void sigRemoteVideo(RgbFrame frame, int uid);
    void sigLocalVideo(RgbFrame frame, int uid);
    void sigMixAudio(QByteArray data, int bufferSize);

private:
    ZorRtcEngine();
    void selectByPrefix(rtc::IDeviceCollection *list, const QString &prefix, const char *kind);

    rtc::IRTCEngine *m_engine = nullptr;
    IEngineEventHandler *m_handler = nullptr;
    VideoFrameObserver *m_videoObserver = nullptr;
    AudioFrameObserver *m_audioObserver = nullptr;
    MediaInfo m_info;
    // The engine keeps the token's address for the process's life.
    QByteArray m_token;
    bool m_engineSwitch = false;
    int m_lastInitCode = 0;
};
