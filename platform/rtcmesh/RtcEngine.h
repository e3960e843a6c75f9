#pragma once
// The real-time engine: one engine object per process, its device lists, and
// the call-back interfaces through which it reports events and frames.
//
// Contract for callers:
// - Every operation is called on one thread (the caller's main thread).
// - Call-backs arrive on the engine's own thread; an implementation must not
//   block there and must pass everything on (queued signals).
// - Pointers handed to call-backs (frame records, statistics, texts) are valid
//   only for the duration of the call.
//
// This build carries a simulation: the room lives in the development
// service (setting.ini [rtcmesh] host, port); remote video is a synthetic
// moving pattern for the teacher, local video comes from a camera through Qt
// Multimedia when one exists, else from a test pattern. No sound is carried.

#include <cstdint>

namespace rtc {

enum RTC_RET_CODE : int {
    RTC_OK = 0,
    RTC_ERR_INVALID_TOKEN = 101,    // empty or malformed token
    RTC_ERR_NOT_INITIALISED = 102,
    RTC_ERR_TOKEN_REFUSED = 109,    // the room refused the token
    RTC_ERR_NO_SERVER = 1001,       // no room address configured
    RTC_ERR_CONNECT_FAILED = 1002,  // the room could not be reached
    RTC_ERR_CONNECTION_LOST = 1003,
};

enum NETWORK_QUALITY_TYPE : int {
    QUALITY_UNKNOWN = 0,
    QUALITY_EXCELLENT = 1,
    QUALITY_GOOD = 2,
    QUALITY_POOR = 3,
    QUALITY_BAD = 4,
    QUALITY_VBAD = 5,
    QUALITY_DOWN = 6,
};

enum CONNECTION_STATE : int {
    CONNECTION_DISCONNECTED = 1,
    CONNECTION_CONNECTING = 2,
    CONNECTION_CONNECTED = 3,
    CONNECTION_RECONNECTING = 4,  // the room was lost; joining again by itself
    CONNECTION_FAILED = 5,
};

// One I420 frame. Planes are read-only for the receiver.
struct RTCVideoFrame {
    int width = 0;
    int height = 0;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
    const uint8_t *yBuffer = nullptr;
    const uint8_t *uBuffer = nullptr;
    const uint8_t *vBuffer = nullptr;
};

// 16-bit PCM audio; the simulation carries none.
struct RTCAudioFrame {
    int type = 0;
    int samples = 0;          // per channel
    int bytesPerSample = 2;
    int channels = 1;
    int samplesPerSec = 0;
    void *buffer = nullptr;
};

// Statistics handed to onRtcStats every two seconds while in the room.
struct RTCStats {
    uint16_t rxAudioKBitRate = 0;
    uint16_t txAudioKBitRate = 0;
    uint16_t rxVideoKBitRate = 0;
    uint16_t txVideoKBitRate = 0;
    double cpuAppUsage = 0;    // percent of one whole machine
    double reserved = 0;
    double cpuTotalUsage = 0;  // percent, whole system
};
static_assert(sizeof(RTCStats) == 32, "statistics record layout");

// Call-backs in table order; the defaults do nothing.
class IRTCEngineEventHandler {
public:
    virtual ~IRTCEngineEventHandler() = default;
    virtual void onJoinedRoom(unsigned int uid, const char *room) { (void)uid; (void)room; }
    virtual void onLeaveRoom() {}
    virtual void onClientRoleChanged(int oldRole, int newRole) { (void)oldRole; (void)newRole; }
    virtual void onUserJoined(unsigned int uid) { (void)uid; }
    virtual void onUserOffline(unsigned int uid) { (void)uid; }
    virtual void onConnectionStateChanged(int state, const char *msg) { (void)state; (void)msg; }
    virtual void onLastMileQuality(NETWORK_QUALITY_TYPE quality) { (void)quality; }
    virtual void onAudioDeviceStateChanged(const char *deviceId, int deviceType, int deviceState)
    { (void)deviceId; (void)deviceType; (void)deviceState; }
    virtual void onVideoDeviceStateChanged(const char *deviceId, int deviceType, int deviceState)
    { (void)deviceId; (void)deviceType; (void)deviceState; }
    virtual void onFirstLocalVideoFrame(int width, int height) { (void)width; (void)height; }
    virtual void onFirstLocalAudioFrame(int elapsed) { (void)elapsed; }
    virtual void onFirstRemoteVideoFrame(unsigned int uid, int width, int height)
    { (void)uid; (void)width; (void)height; }
    virtual void onFirstRemoteAudioFrame(unsigned int uid) { (void)uid; }
    // muted: true when the user switched the video off.
    virtual void onUserMuteVideo(unsigned int uid, bool muted) { (void)uid; (void)muted; }
    virtual void onUserEnableVideo(unsigned int uid, bool enabled) { (void)uid; (void)enabled; }
    virtual void onUserMuteAudio(unsigned int uid, bool muted) { (void)uid; (void)muted; }
    virtual void onUserPublished(unsigned int uid) { (void)uid; }
    virtual void onAudioVolumeIndication(unsigned int uid, int volume) { (void)uid; (void)volume; }
    virtual void onError(RTC_RET_CODE code, const char *msg) { (void)code; (void)msg; }
    virtual void onRtcStats(const RTCStats *stats) { (void)stats; }
    virtual void onSeiTimestampArrived(unsigned int uid, uint64_t ts) { (void)uid; (void)ts; }
    virtual void onRtmpStreamingStateChanged(const char *url, int state) { (void)url; (void)state; }
    virtual void onStartCloudRecordStateChanged(int state) { (void)state; }
    virtual void onStopCloudRecordStateChanged(int state) { (void)state; }
    virtual void onHttpMetadataStateStateChanged(int state) { (void)state; }
    virtual void onRtmpUplinesStateChanged(int state) { (void)state; }
    virtual void onRemoteAudioStateChanged(unsigned int uid, int state) { (void)uid; (void)state; }
    virtual void onRemoteVideoStateChanged(unsigned int uid, int state) { (void)uid; (void)state; }
    virtual void onLocalVideoStateChanged(int state) { (void)state; }
    virtual void onEngineChangeNotify(int what) { (void)what; }
    virtual void onNetworkQuality(unsigned int uid, int txQuality, int rxQuality)
    { (void)uid; (void)txQuality; (void)rxQuality; }
};

class IRTCVideoFrameObserver {
public:
    virtual ~IRTCVideoFrameObserver() = default;
    virtual bool onLocalVideoFrame(const RTCVideoFrame &frame) = 0;
    virtual bool onRemoteVideoFrame(unsigned int uid, const RTCVideoFrame &frame) = 0;
};

class IRTCAudioFrameObserver {
public:
    virtual ~IRTCAudioFrameObserver() = default;
    virtual bool onRecordAudioFrame(RTCAudioFrame &frame) = 0;
    virtual bool onPlaybackAudioFrame(RTCAudioFrame &frame) = 0;
    virtual bool onMixedAudioFrame(RTCAudioFrame &frame) = 0;
    virtual bool onPlaybackAudioFrameBeforeMixing(unsigned int uid, RTCAudioFrame &frame) = 0;
    virtual bool onRecordAudioFrameBeforeProcess(RTCAudioFrame &frame) = 0;
};

// A list of devices of one kind, owned by the engine and valid until the
// engine is released.
class IDeviceCollection {
public:
    virtual ~IDeviceCollection() = default;
    virtual int getCount() = 0;
    // Makes the device at index the one the engine uses.
    virtual bool setDevice(int index) = 0;
    // Writes the name and the id as NUL-terminated UTF-8, each cut to fit its
    // buffer. False for an index out of range or a device that cannot be read.
    virtual bool getDevice(int index, char *name, int nameSize, char *id, int idSize) = 0;
};

class IRTCEngine {
public:
    virtual ~IRTCEngine() = default;
    virtual IDeviceCollection *getVideoDevices() = 0;
    virtual IDeviceCollection *getPlaybackDevices() = 0;
    virtual IDeviceCollection *getRecordingDevices() = 0;
    // The token must stay valid for the engine's life. 0 on success.
    virtual int initWithToken(const char *token, int flags) = 0;
    virtual void joinRoom() = 0;
    virtual void leaveRoom() = 0;
    virtual void enableLocalVideo(bool enabled) = 0;
    virtual void enableLocalAudio(bool enabled) = 0;
    virtual void muteLocalVideo(bool muted) = 0;
    virtual void muteLocalAudio(bool muted) = 0;
    virtual void enableVideo(bool enabled) = 0;
    virtual void setVideoBitrate(int kbps) = 0;
    virtual void setVideoFrameRate(int fps) = 0;
    virtual bool setEngineSwitch(bool on) = 0;
    virtual void registerVideoFrameObserver(IRTCVideoFrameObserver *observer) = 0;
    virtual void registerEventHandler(IRTCEngineEventHandler *handler) = 0;
};

}  // namespace rtc

// The process's engine, created on the first call; null when none can be made.
rtc::IRTCEngine *getRtcEngineInstance();
// Stops the engine's thread and destroys it; once, at process exit.
void releaseRtcEngineInstance();
