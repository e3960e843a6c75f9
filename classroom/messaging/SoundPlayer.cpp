#include "SoundPlayer.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QPair>
#include <QPointer>
#include <QUrl>

namespace {

// Building a media player costs seconds on some machines (the media back end
// probes video outputs), and a countdown that is hidden early never plays its
// sounds: the player of a sound is built when it first plays, once per
// process, and kept for the next countdown.
QMediaPlayer *sharedPlayer(const QString &path, bool loop)
{
    static QHash<QPair<QString, bool>, QPointer<QMediaPlayer>> players;
    QPointer<QMediaPlayer> &slot = players[qMakePair(path, loop)];
    if (slot)
        return slot;
    auto *player = new QMediaPlayer(QCoreApplication::instance());
    const QMediaContent media(QUrl::fromLocalFile(path));
    if (loop) {
        auto *playlist = new QMediaPlaylist(player);
        playlist->addMedia(media);
        playlist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
        player->setPlaylist(playlist);
    } else {
        player->setMedia(media);
    }
    slot = player;
    return player;
}

class MediaSoundPlayer : public SoundPlayer {
public:
    MediaSoundPlayer(const QString &path, bool loop, int volume, QObject *parent)
        : SoundPlayer(path, parent), m_loop(loop), m_volume(volume)
    {
    }
    ~MediaSoundPlayer() override
    {
        // The sound ends with its owner, as when the player was its own.
        if (m_started && m_player && m_player->property(kOwnerKey).value<QObject *>() == this)
            m_player->stop();
    }
    void play() override
    {
        m_started = true;
        m_player = sharedPlayer(m_path, m_loop);
        m_player->setProperty(kOwnerKey, QVariant::fromValue<QObject *>(this));
        m_player->setVolume(m_volume);
        m_player->stop();
        m_player->play();
    }
    void stop() override
    {
        m_started = false;
        if (m_player && m_player->property(kOwnerKey).value<QObject *>() == this)
            m_player->stop();
    }
    bool isAudible() const override { return true; }

private:
    static constexpr const char *kOwnerKey = "zorSoundOwner";
    bool m_loop;
    int m_volume;
    QPointer<QMediaPlayer> m_player;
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
