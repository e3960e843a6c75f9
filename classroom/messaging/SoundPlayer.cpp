#include "SoundPlayer.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QUrl>

namespace {

class MediaSoundPlayer : public SoundPlayer {
public:
    MediaSoundPlayer(const QString &path, bool loop, int volume, QObject *parent)
        : SoundPlayer(path, parent), m_player(new QMediaPlayer(this))
    {
        m_player->setVolume(volume);
        const QMediaContent media(QUrl::fromLocalFile(path));
        if (loop) {
            m_playlist = new QMediaPlaylist(this);
            m_playlist->addMedia(media);
            m_playlist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
            m_player->setPlaylist(m_playlist);
        } else {
            m_player->setMedia(media);
        }
    }
    void play() override
    {
        m_started = true;
        m_player->play();
    }
    void stop() override
    {
        m_started = false;
        m_player->stop();
    }
    bool isAudible() const override { return true; }

private:
    QMediaPlayer *m_player;
    QMediaPlaylist *m_playlist = nullptr;
};

class SilentSoundPlayer : public SoundPlayer {
public:
    using SoundPlayer::SoundPlayer;
    void play() override
    {
        m_started = true;
        qInfo() << "[sound] no audio output; not heard:" << m_path;
    }
    void stop() override { m_started = false; }
    bool isAudible() const override { return false; }
};

}  // namespace

SoundPlayer *SoundPlayer::create(const QString &path, bool loop, int volume, QObject *parent)
{
    static const bool haveOutput = [] {
        const bool any = !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
        if (!any)
            qInfo() << "[sound] no audio output device; sounds go to a silent sink";
        return any;
    }();
    if (!haveOutput)
        return new SilentSoundPlayer(path, parent);
    return new MediaSoundPlayer(path, loop, volume, parent);
}
