#pragma once
// The engine thread's side of the simulation: the connection to the media
// room, the scripted room events, the synthetic frames and the statistics.

#include "RtcEngine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class QTcpSocket;

namespace rtc::sim {

class CameraSource;

// Settings written by the main thread and read by the engine thread.
struct SharedState {
    std::atomic<IRTCEngineEventHandler *> handler{nullptr};
    std::atomic<IRTCVideoFrameObserver *> observer{nullptr};
    std::atomic<bool> localVideoEnabled{false};
    std::atomic<bool> localVideoMuted{false};
    std::atomic<bool> localAudioEnabled{false};
    std::atomic<bool> localAudioMuted{false};
    std::atomic<bool> videoEnabled{false};
    std::atomic<int> bitrate{0};
    std::atomic<int> fps{15};
};

// A reusable I420 picture.
struct I420Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y, u, v;
    void resize(int w, int h);
    RTCVideoFrame frame() const;
};

// Draws the moving test pattern: colour bars sliding sideways with a white
// block bouncing across them; `phase` is the frame number.
void drawPattern(I420Picture &picture, int phase, bool remote);

// Whole-system and own CPU use from /proc, in percent since the last call.
class CpuSampler {
public:
    void sample(double *system, double *own);

private:
    unsigned long long m_total = 0, m_idle = 0, m_own = 0;
};

class SimSession : public QObject {
    Q_OBJECT
public:
    SimSession(SharedState &state, QObject *parent = nullptr);
    ~SimSession() override;

    void setToken(const QByteArray &token) { m_token = token; }
    void setCameraId(const QByteArray &id) { m_cameraId = id; }

public slots:
    void join();
    void leave();
    void localVideoChanged();
    void shutdown();

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    void handle(const QJsonObject &event);
    void tickFrames();
    void tickStats();
    void deliverLocal(const RTCVideoFrame &frame);
    void finishLeave();
    void scheduleRejoin();
    IRTCEngineEventHandler *handler() const { return m_state.handler.load(); }

    struct Remote {
        bool video = false;
        bool firstFrameSent = false;
    };

    SharedState &m_state;
    QByteArray m_token;
    QByteArray m_cameraId;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_inbox;
    bool m_joined = false;
    bool m_leaving = false;
    // A room lost while joined is joined again, with a back-off, until
    // joined or left (as engines do on a network loss).
    bool m_rejoining = false;
    int m_rejoinDelayMs = 0;
    QTimer m_rejoinTimer;
    QHash<unsigned int, Remote> m_remotes;
    // Children, so they move to the engine thread with the session.
    QTimer m_frameTimer;
    QTimer m_statsTimer;
    int m_phase = 0;
    I420Picture m_remotePicture;
    I420Picture m_localPicture;
    bool m_firstLocalSent = false;
    std::unique_ptr<CameraSource> m_camera;
    bool m_cameraChecked = false;
    CpuSampler m_cpu;
};

}  // namespace rtc::sim
