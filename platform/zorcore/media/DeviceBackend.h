#pragma once
// Where the media library's devices come from. CameraCapture, MicCapture and
// AudioPlayer keep the library's contract (mirroring, levels, device polls,
// per-speaker volumes, looped test sounds) and reach devices only through the
// process's back end:
//  - Qt Multimedia (the default): real cameras, microphones and speakers;
//    an empty list where a kind of device does not exist.
//  - the synthetic set, chosen by setting.ini [devices] synthetic=true in the
//    user's data folder (logged): one camera with a moving pattern, one
//    microphone whose level follows a slow sine, one silent speaker. For runs
//    on machines without devices; never chosen on its own.
//  - scripted devices (ScriptedDevices.h), installed by tests.
// Everything runs on the thread that uses the library (the GUI thread).
//
// Sound is 16-bit signed little-endian mono PCM at kPcmRate samples a second:
// microphones deliver it, speakers play it.

#include "MediaRecords.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <memory>

namespace zor {
namespace media {

constexpr int kPcmRate = 16000;
// A microphone frame: 20 ms of sound.
constexpr int kMicFrameBytes = kPcmRate / 50 * 2;

// An open camera; frames arrive as `frame` until it is destroyed.
class VideoFeed : public QObject {
    Q_OBJECT
signals:
    void frame(const QImage &picture);
};

// An open microphone; PCM arrives as `pcm` until it is destroyed.
class AudioFeed : public QObject {
    Q_OBJECT
signals:
    void pcm(const QByteArray &samples);
};

// A sound playing in a loop on one speaker until destroyed. The volume is
// this stream's own (0-100), never the system's.
class SoundOutput : public QObject {
    Q_OBJECT
public:
    virtual void setVolume(int percent) = 0;
    virtual int volume() const = 0;
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    // For logs: "qt", "synthetic", "scripted".
    virtual QString kind() const = 0;

    virtual QList<capture::CameraInfo> cameras() = 0;
    // Null when the camera cannot be opened.
    virtual std::unique_ptr<VideoFeed> openCamera(const capture::CameraInfo &camera,
                                                  const capture::CameraCapability &capability) = 0;

    virtual QList<capture::AudioDeviceInfo> microphones() = 0;
    virtual std::unique_ptr<AudioFeed> openMicrophone(const capture::AudioDeviceInfo &device) = 0;

    virtual QList<player::SpeakerDeviceInfo> speakers() = 0;
    virtual QString defaultSpeaker() = 0;
    // Plays `pcm` (whole samples, not empty) in a loop; null when the speaker
    // cannot be opened.
    virtual std::unique_ptr<SoundOutput> openSpeaker(const QString &name, const QByteArray &pcm, int volume) = 0;
};

// The process's back end: the one a test installed, else the synthetic set
// when the setting asks for it, else Qt Multimedia. Chosen on first use and
// logged.
std::shared_ptr<DeviceBackend> deviceBackend();
// Replaces the back end for later calls (tests); null goes back to the choice
// by setting.
void setDeviceBackend(std::shared_ptr<DeviceBackend> backend);
// setting.ini [devices] synthetic in the user's data folder.
bool syntheticDevicesSelected();

}  // namespace media
}  // namespace zor
