#pragma once
// Turns the engine's call-backs into small JSON events {"cmd": three digits,
// ...}. Emitted on the engine's thread; the wrapper re-emits them on the main
// thread. The statistics ("032") and network quality ("034") fields travel on
// to the in-class information panel unchanged.

#include <RtcEngine.h>

#include <QJsonObject>
#include <QObject>

class IEngineEventHandler : public QObject, public rtc::IRTCEngineEventHandler {
    Q_OBJECT
public:
    explicit IEngineEventHandler(QObject *parent = nullptr) : QObject(parent) {}

    void onJoinedRoom(unsigned int uid, const char *room) override;
    void onLeaveRoom() override;
    void onUserJoined(unsigned int uid) override;
    void onUserOffline(unsigned int uid) override;
    void onConnectionStateChanged(int state, const char *msg) override;
    void onLastMileQuality(rtc::NETWORK_QUALITY_TYPE quality) override;
    void onAudioDeviceStateChanged(const char *deviceId, int deviceType, int deviceState) override;
    void onVideoDeviceStateChanged(const char *deviceId, int deviceType, int deviceState) override;
    void onFirstLocalVideoFrame(int width, int height) override;
    void onFirstRemoteVideoFrame(unsigned int uid, int width, int height) override;
    void onFirstRemoteAudioFrame(unsigned int uid) override;
    void onUserMuteVideo(unsigned int uid, bool muted) override;
    void onUserEnableVideo(unsigned int uid, bool enabled) override;
    void onUserMuteAudio(unsigned int uid, bool muted) override;
    void onUserPublished(unsigned int uid) override;
    void onAudioVolumeIndication(unsigned int uid, int volume) override;
    void onError(rtc::RTC_RET_CODE code, const char *msg) override;
    void onRtcStats(const rtc::RTCStats *stats) override;
    void onNetworkQuality(unsigned int uid, int txQuality, int rxQuality) override;

signals:
    void eventNotify(QJsonObject obj);
    void userEnableVideo(uint userId, bool enabled);  // declared for listeners; not emitted

private:
    void deviceState(const char *deviceId, int deviceType, int deviceState);
};
