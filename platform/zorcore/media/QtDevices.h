#pragma once
// Devices through Qt Multimedia: cameras into a video surface, microphones
// through QAudioInput, speakers through QAudioOutput.

#include "DeviceBackend.h"

namespace zor {
namespace media {

class QtDevices : public DeviceBackend {
public:
    QString kind() const override { return QStringLiteral("qt"); }
    QList<capture::CameraInfo> cameras() override;
    std::unique_ptr<VideoFeed> openCamera(const capture::CameraInfo &camera,
                                          const capture::CameraCapability &capability) override;
    QList<capture::AudioDeviceInfo> microphones() override;
    std::unique_ptr<AudioFeed> openMicrophone(const capture::AudioDeviceInfo &device) override;
    QList<player::SpeakerDeviceInfo> speakers() override;
    QString defaultSpeaker() override;
    std::unique_ptr<SoundOutput> openSpeaker(const QString &name, const QByteArray &pcm, int volume) override;
};

}  // namespace media
}  // namespace zor
