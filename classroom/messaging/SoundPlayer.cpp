#include "SoundPlayer.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QThread>
#include <QUrl>

#include <atomic>

#include <MultimediaLock.h>

namespace {

using SoundKey = QPair<QString, bool>;  // file, repeated

std::atomic<int> g_playersBuilt{0};

// Every SoundPlayer alive, by id, so that the sound thread can hand a
// player's state to one that may be gone by then.
QMutex g_liveMutex;
QHash<quint64, SoundPlayer *> &liveSounds()
{
    static QHash<quint64, SoundPlayer *> sounds;
    return sounds;
}

quint64 nextId()
{
    static std::atomic<quint64> id{0};
    return ++id;
}

}  // namespace

// Owns the media players; lives on the sound thread, and every member but
// instance() and shutDown() runs there.
class SoundPlayer::Bank : public QObject {
public:
    // The bank, its thread started on first use; null once the application
    // has ended.
    static Bank *instance()
    {
        static Bank *made = [] {
            auto *thread = new QThread;
            thread->setObjectName(QStringLiteral("sound"));
            auto *bank = new Bank;
            bank->moveToThread(thread);
            thread->start();
            s_bank = bank;
            // Ended when the event loop is left, while the application is
            // whole (a player being built asks it for its platform), or
            // else as the application goes.
            if (QCoreApplication *app = QCoreApplication::instance())
                QObject::connect(app, &QCoreApplication::aboutToQuit, &Bank::shutDown);
            qAddPostRoutine(shutDown);
            return bank;
        }();
        Q_UNUSED(made);
        return s_bank.load();
    }

    // Runs request(bank) on the sound thread.
    template <typename F>
    static void post(F request)
    {
        if (Bank *bank = instance())
            QMetaObject::invokeMethod(bank, [bank, request] { request(bank); }, Qt::QueuedConnection);
    }

    void prepare(const SoundKey &key)
    {
        if (!s_closing)
            player(key);
    }

    void play(const SoundKey &key, int volume, quint64 owner)
    {
        if (s_closing)
            return;
        QMediaPlayer *p = player(key);
        if (!p) {
            qInfo() << "[sound] no audio output; not heard:" << key.first;
            return;
        }
        quint64 &current = m_owners[key];
        if (current && current != owner)
            report(current, false);
        current = owner;
        p->setVolume(volume);
        p->stop();
        p->play();
    }

    void stop(const SoundKey &key, quint64 owner)
    {
        QMediaPlayer *p = m_players.value(key);
        if (p && m_owners.value(key) == owner)
            p->stop();
    }

private:
    // The player of a sound, built on first use; null without an audio output.
    QMediaPlayer *player(const SoundKey &key)
    {
        if (!haveOutput())
            return nullptr;
        if (QMediaPlayer *p = m_players.value(key))
            return p;
        QMediaPlayer *p = nullptr;
        {
            // Built on the sound thread, beside the GUI thread's device lists.
            const QMutexLocker lock(&zor::media::multimediaLock());
            p = new QMediaPlayer(this);
        }
        const QMediaContent media(QUrl::fromLocalFile(key.first));
        if (key.second) {
            auto *playlist = new QMediaPlaylist(p);
            playlist->addMedia(media);
            playlist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
            p->setPlaylist(playlist);
        } else {
            p->setMedia(media);
        }
        connect(p, &QMediaPlayer::stateChanged, this, [this, key](QMediaPlayer::State state) {
            report(m_owners.value(key), state == QMediaPlayer::PlayingState);
        });
        connect(p, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [p, key] {
            qWarning() << "[sound] cannot play" << key.first << p->errorString();
        });
        m_players.insert(key, p);
        ++g_playersBuilt;
        return p;
    }

    bool haveOutput()
    {
        if (m_output < 0) {
            const QMutexLocker lock(&zor::media::multimediaLock());
            m_output = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty() ? 0 : 1;
            if (!m_output)
                qInfo() << "[sound] no audio output device; sounds go to a silent sink";
        }
        return m_output > 0;
    }

    // Hands a player's state to the SoundPlayer on its own thread, if it is
    // still there.
    static void report(quint64 owner, bool playing)
    {
        if (!owner)
            return;
        QMutexLocker lock(&g_liveMutex);
        SoundPlayer *sound = liveSounds().value(owner);
        if (sound)
            QMetaObject::invokeMethod(sound, [sound, playing] { sound->setPlaying(playing); }, Qt::QueuedConnection);
    }

    // Players end on their own thread before the application goes.
    static void shutDown()
    {
        s_closing = true;
        Bank *bank = s_bank.exchange(nullptr);
        if (!bank)
            return;
        QThread *thread = bank->thread();
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(
            bank,
            [bank, home] {
                qDeleteAll(bank->m_players);
                bank->m_players.clear();
                bank->moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete bank;
        delete thread;
    }

    static std::atomic<Bank *> s_bank;
    static std::atomic<bool> s_closing;
    QHash<SoundKey, QMediaPlayer *> m_players;
    QHash<SoundKey, quint64> m_owners;  // the SoundPlayer that last started each
    int m_output = -1;                  // unknown, none, some
};

std::atomic<SoundPlayer::Bank *> SoundPlayer::Bank::s_bank{nullptr};
std::atomic<bool> SoundPlayer::Bank::s_closing{false};

SoundPlayer *SoundPlayer::create(const QString &path, bool loop, int volume, QObject *parent)
{
    return new SoundPlayer(path, loop, volume, parent);
}

void SoundPlayer::prepare(const QString &path, bool loop)
{
    const SoundKey key(path, loop);
    Bank::post([key](Bank *bank) { bank->prepare(key); });
}

int SoundPlayer::mediaPlayerCount()
{
    return g_playersBuilt;
}

SoundPlayer::SoundPlayer(const QString &path, bool loop, int volume, QObject *parent)
    : QObject(parent), m_path(path), m_loop(loop), m_volume(volume), m_id(nextId())
{
    {
        QMutexLocker lock(&g_liveMutex);
        liveSounds().insert(m_id, this);
    }
    prepare(path, loop);
}

SoundPlayer::~SoundPlayer()
{
    {
        QMutexLocker lock(&g_liveMutex);
        liveSounds().remove(m_id);
    }
    // The sound ends with its owner, as when the player was its own.
    if (m_started)
        stop();
}

void SoundPlayer::play()
{
    m_started = true;
    const SoundKey key(m_path, m_loop);
    const int volume = m_volume;
    const quint64 id = m_id;
    Bank::post([key, volume, id](Bank *bank) { bank->play(key, volume, id); });
}

void SoundPlayer::stop()
{
    m_started = false;
    const SoundKey key(m_path, m_loop);
    const quint64 id = m_id;
    Bank::post([key, id](Bank *bank) { bank->stop(key, id); });
}

void SoundPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}
