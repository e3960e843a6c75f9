#include "ScriptedDevices.h"

namespace zor {
namespace media {

void ScriptedDevices::setCameras(const QStringList &names)
{
    cameraList.clear();
    for (int i = 0; i < names.size(); ++i) {
        capture::CameraInfo info;
        info.index = i;
        info.name = names.at(i);
        info.id = QStringLiteral("scripted-camera-%1").arg(i);
        cameraList.append(info);
    }
}

void ScriptedDevices::setMicrophones(const QStringList &names)
{
    microphoneList.clear();
    for (int i = 0; i < names.size(); ++i)
        microphoneList.append({names.at(i), i});
}

void ScriptedDevices::setSpeakers(const QStringList &names)
{
    speakerList.clear();
    for (int i = 0; i < names.size(); ++i) {
        player::SpeakerDeviceInfo info;
        info.index = i;
        info.name = names.at(i);
        info.id = names.at(i);
        speakerList.append(info);
    }
}

int ScriptedDevices::openSounds() const
{
    int n = 0;
    for (const auto &s : m_sounds)
        n += s ? 1 : 0;
    return n;
}

std::unique_ptr<VideoFeed> ScriptedDevices::openCamera(const capture::CameraInfo &camera,
                                                       const capture::CameraCapability &capability)
{
    for (const capture::CameraInfo &c : cameraList) {
        if (c.index == camera.index) {
            auto feed = std::make_unique<ScriptedVideoFeed>();
            lastCamera = feed.get();
            lastCapability = capability;
            opened << QStringLiteral("camera:") + c.name;
            return feed;
        }
    }
    return nullptr;
}

std::unique_ptr<AudioFeed> ScriptedDevices::openMicrophone(const capture::AudioDeviceInfo &device)
{
    for (const capture::AudioDeviceInfo &d : microphoneList) {
        if (d.name == device.name) {
            auto feed = std::make_unique<ScriptedAudioFeed>();
            lastMicrophone = feed.get();
            opened << QStringLiteral("mic:") + d.name;
            return feed;
        }
    }
    return nullptr;
}

std::unique_ptr<SoundOutput> ScriptedDevices::openSpeaker(const QString &name, const QByteArray &pcm, int volume)
{
    for (const player::SpeakerDeviceInfo &s : speakerList) {
        if (s.name == name) {
            auto sound = std::make_unique<ScriptedSound>(name, pcm, volume);
            lastSound = sound.get();
            m_sounds.append(sound.get());
            opened << QStringLiteral("speaker:") + name;
            return sound;
        }
    }
    return nullptr;
}

}  // namespace media
}  // namespace zor
