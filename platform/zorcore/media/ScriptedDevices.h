#pragma once
// Devices a test scripts: fixed lists it can change, feeds it pushes frames
// and sound into, and a record of what was opened and played. Install with
// zor::media::setDeviceBackend(std::make_shared<ScriptedDevices>()).

#include "DeviceBackend.h"

#include <QPointer>
#include <QStringList>

namespace zor {
namespace media {

class ScriptedVideoFeed : public VideoFeed {
    Q_OBJECT
public:
    void push(const QImage &picture) { emit frame(picture); }
};

class ScriptedAudioFeed : public AudioFeed {
    Q_OBJECT
public:
    void push(const QByteArray &samples) { emit pcm(samples); }
};

class ScriptedSound : public SoundOutput {
    Q_OBJECT
public:
    ScriptedSound(QString speaker, QByteArray pcm, int volume)
        : m_speaker(std::move(speaker)), m_pcm(std::move(pcm)), m_volume(volume) {}
    void setVolume(int percent) override { m_volume = percent; }
    int volume() const override { return m_volume; }
    QString speaker() const { return m_speaker; }
    QByteArray pcm() const { return m_pcm; }

private:
    QString m_speaker;
    QByteArray m_pcm;
    int m_volume;
};

class ScriptedDevices : public DeviceBackend {
public:
    QString kind() const override { return QStringLiteral("scripted"); }

    QList<capture::CameraInfo> cameraList;
    QList<capture::AudioDeviceInfo> microphoneList;
    QList<player::SpeakerDeviceInfo> speakerList;
    QString defaultSpeakerName;

    // Fills the lists with names; camera capabilities stay empty.
    void setCameras(const QStringList &names);
    void setMicrophones(const QStringList &names);
    void setSpeakers(const QStringList &names);

    // The feeds and sounds opened last (null once closed).
    QPointer<ScriptedVideoFeed> lastCamera;
    capture::CameraCapability lastCapability;
    QPointer<ScriptedAudioFeed> lastMicrophone;
    QPointer<ScriptedSound> lastSound;
    // Opened devices in order, as "camera:<name>", "mic:<name>", "speaker:<name>".
    QStringList opened;
    // Sounds currently open.
    int openSounds() const;

    QList<capture::CameraInfo> cameras() override { return cameraList; }
    std::unique_ptr<VideoFeed> openCamera(const capture::CameraInfo &camera,
                                          const capture::CameraCapability &capability) override;
    QList<capture::AudioDeviceInfo> microphones() override { return microphoneList; }
    std::unique_ptr<AudioFeed> openMicrophone(const capture::AudioDeviceInfo &device) override;
    QList<player::SpeakerDeviceInfo> speakers() override { return speakerList; }
    QString defaultSpeaker() override { return defaultSpeakerName; }
    std::unique_ptr<SoundOutput> openSpeaker(const QString &name, const QByteArray &pcm, int volume) override;

private:
    QList<QPointer<ScriptedSound>> m_sounds;
};

}  // namespace media
}  // namespace zor
