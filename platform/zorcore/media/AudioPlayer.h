#pragma once
// Plays a PCM sound (16-bit signed little-endian mono, DeviceBackend.h's
// rate) in a loop on one speaker of the process's device back end. Volumes
// are kept per speaker name for the whole process (a new player finds what an
// earlier one set) and are the player's own stream volume: the system volume
// is never touched.

#include "MediaRecords.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace zor {
namespace media {
class SoundOutput;
}
namespace player {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultVolume = 100;
    // A sound file larger than this is refused.
    static constexpr qint64 kMaxSoundBytes = 16 * 1024 * 1024;

    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;

    // True when speakers can be listed.
    bool initCoreAudioHandle();
    QList<SpeakerDeviceInfo> getSpeakerDevices();
    QString getDefaultDevice();
    // 0-100; applied at once when that speaker is playing.
    void setVolumeSize(const QString &speaker, const int &volume);
    // The speaker's volume; the default for a listed speaker never set, 0 for
    // an unknown one.
    int getVolumeSize(const QString &speaker);
    // Plays the sound file (a resource path or a file) on that speaker until
    // stop(); an unknown speaker or an unreadable sound plays nothing (logged).
    bool start(const QString &speaker, const QString &pcmPath);
    void stop();

    bool isPlaying() const { return m_sound != nullptr; }
    QString playingSpeaker() const { return m_playing; }

private:
    bool knows(const QString &speaker);

    std::unique_ptr<media::SoundOutput> m_sound;
    QString m_playing;
    bool m_ready = false;
};

}  // namespace player
}  // namespace zor
