#pragma once
// A short sound file played once or repeated until stopped, through Qt
// Multimedia.
//
// The media players live on a thread of their own and the calling thread only
// posts requests to it: building a player takes seconds on some machines (on
// X11 the media back end tries every video sink it knows for one it could
// draw into, and some of them wait for devices that are not there), and
// listing the audio outputs takes a tenth of a second with a sound server.
// One player per sound file serves every SoundPlayer of that sound in the
// process (the last one started plays it); it is built when the first
// SoundPlayer of the sound is made, or earlier through prepare(). On a machine
// without an audio output the sound thread logs that the sound is not heard
// and builds no player; the start/stop state stays the same.

#include <QObject>
#include <QString>

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // loop: repeat until stop(). volume 0..100.
    static SoundPlayer *create(const QString &path, bool loop, int volume, QObject *parent);
    // Has the player of a sound built now, so that its first play finds it
    // ready.
    static void prepare(const QString &path, bool loop);
    // Media players built for sounds in this process so far.
    static int mediaPlayerCount();

    ~SoundPlayer() override;

    void play();
    void stop();
    // Started and not stopped since.
    bool isStarted() const { return m_started; }
    // The media player behind the sound plays it for this SoundPlayer, as it
    // last reported (a moment after play(); false again at the end of a
    // sound played once, at stop(), or when another SoundPlayer of the same
    // sound takes the player).
    bool isPlaying() const { return m_playing; }
    QString path() const { return m_path; }

signals:
    void playingChanged(bool playing);

private:
    class Bank;

    SoundPlayer(const QString &path, bool loop, int volume, QObject *parent);
    void setPlaying(bool playing);

    const QString m_path;
    const bool m_loop;
    const int m_volume;
    const quint64 m_id;
    bool m_started = false;
    bool m_playing = false;
};
