#pragma once
// The synthetic device set: one camera drawing a moving pattern, one
// microphone whose level follows a slow sine, one speaker that plays nothing
// audible (its stream keeps time and volume). Names say what they are.

#include "DeviceBackend.h"

namespace zor {
namespace media {

class SyntheticDevices : public DeviceBackend {
public:
    static const char *cameraName() { return "Synthetic camera"; }
    static const char *microphoneName() { return "Synthetic microphone"; }
    static const char *speakerName() { return "Synthetic speaker (silent)"; }

    QString kind() const override { return QStringLiteral("synthetic"); }
    QList<capture::CameraInfo> cameras() override;
    std::unique_ptr<VideoFeed> openCamera(const capture::CameraInfo &camera,
                                          const capture::CameraCapability &capability) override;
    QList<capture::AudioDeviceInfo> microphones() override;
    std::unique_ptr<AudioFeed> openMicrophone(const capture::AudioDeviceInfo &device) override;
    QList<player::SpeakerDeviceInfo> speakers() override;
    QString defaultSpeaker() override;
    std::unique_ptr<SoundOutput> openSpeaker(const QString &name, const QByteArray &pcm, int volume) override;

    // The synthetic picture of frame n at the given size (RGB888).
    static QImage pattern(int width, int height, int n);
    // 20 ms of the synthetic microphone starting at sample `offset`.
    static QByteArray micFrame(qint64 offset);
};

}  // namespace media
}  // namespace zor
