#pragma once
// The simulated engine behind RtcEngine.h: the engine object (main thread)
// and its session worker (engine thread). Internal to this library.

#include "RtcEngine.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QVector>

#include <atomic>
#include <memory>

class QThread;

namespace rtc::sim {

class SimSession;

// Devices of one kind, listed again on every request of the list.
class SimDeviceList : public IDeviceCollection {
public:
    struct Device {
        QByteArray name;
        QByteArray id;
    };
    void setDevices(const QVector<Device> &devices);
    int getCount() override;
    bool setDevice(int index) override;
    bool getDevice(int index, char *name, int nameSize, char *id, int idSize) override;
    QByteArray selectedId() const;

private:
    mutable QMutex m_mutex;
    QVector<Device> m_devices;
    QByteArray m_selected;
};

class SimEngine : public IRTCEngine {
public:
    SimEngine();
    ~SimEngine() override;

    IDeviceCollection *getVideoDevices() override;
    IDeviceCollection *getPlaybackDevices() override;
    IDeviceCollection *getRecordingDevices() override;
    int initWithToken(const char *token, int flags) override;
    void joinRoom() override;
    void leaveRoom() override;
    void enableLocalVideo(bool enabled) override;
    void enableLocalAudio(bool enabled) override;
    void muteLocalVideo(bool muted) override;
    void muteLocalAudio(bool muted) override;
    void enableVideo(bool enabled) override;
    void setVideoBitrate(int kbps) override;
    void setVideoFrameRate(int fps) override;
    bool setEngineSwitch(bool on) override;
    void registerVideoFrameObserver(IRTCVideoFrameObserver *observer) override;
    void registerEventHandler(IRTCEngineEventHandler *handler) override;

private:
    void post(const char *method);

    QThread *m_thread = nullptr;
    SimSession *m_session = nullptr;
    SimDeviceList m_video, m_playback, m_recording;
};

}  // namespace rtc::sim
