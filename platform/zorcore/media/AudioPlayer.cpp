#include "AudioPlayer.h"

#include "DeviceBackend.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace zor {
namespace player {

namespace {
QMutex g_volumeMutex;
QHash<QString, int> g_volumes;

int storedVolume(const QString &speaker, int fallback)
{
    QMutexLocker lock(&g_volumeMutex);
    return g_volumes.value(speaker, fallback);
}
}  // namespace

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent) {}

AudioPlayer::~AudioPlayer() { stop(); }

bool AudioPlayer::initCoreAudioHandle()
{
    m_ready = media::deviceBackend() != nullptr;
    return m_ready;
}

QList<SpeakerDeviceInfo> AudioPlayer::getSpeakerDevices()
{
    QList<SpeakerDeviceInfo> list = media::deviceBackend()->speakers();
    for (SpeakerDeviceInfo &s : list)
        s.volume = storedVolume(s.name, kDefaultVolume);
    return list;
}

QString AudioPlayer::getDefaultDevice() { return media::deviceBackend()->defaultSpeaker(); }

bool AudioPlayer::knows(const QString &speaker)
{
    if (speaker.isEmpty())
        return false;
    for (const SpeakerDeviceInfo &s : media::deviceBackend()->speakers()) {
        if (s.name == speaker)
            return true;
    }
    return false;
}

void AudioPlayer::setVolumeSize(const QString &speaker, const int &volume)
{
    const int v = qBound(0, volume, 100);
    {
        QMutexLocker lock(&g_volumeMutex);
        g_volumes.insert(speaker, v);
    }
    if (m_sound && m_playing == speaker)
        m_sound->setVolume(v);
}

int AudioPlayer::getVolumeSize(const QString &speaker)
{
    const int v = storedVolume(speaker, -1);
    if (v >= 0)
        return v;
    return knows(speaker) ? kDefaultVolume : 0;
}

bool AudioPlayer::start(const QString &speaker, const QString &pcmPath)
{
    stop();
    if (!knows(speaker)) {
        qWarning() << "[media] no speaker named" << speaker << "- nothing played";
        return false;
    }
    QFile file(pcmPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSoundBytes) {
        qWarning() << "[media] test sound not readable:" << pcmPath;
        return false;
    }
    QByteArray pcm = file.readAll();
    pcm.truncate(pcm.size() & ~1);  // whole samples only
    if (pcm.isEmpty()) {
        qWarning() << "[media] test sound is empty:" << pcmPath;
        return false;
    }
    m_sound = media::deviceBackend()->openSpeaker(speaker, pcm, storedVolume(speaker, kDefaultVolume));
    if (!m_sound) {
        qWarning() << "[media] speaker could not be opened:" << speaker;
        return false;
    }
    m_playing = speaker;
    qInfo() << "[media] playing" << pcmPath << "on" << speaker;
    return true;
}

void AudioPlayer::stop()
{
    m_sound.reset();
    m_playing.clear();
}

}  // namespace player
}  // namespace zor
