#pragma once
// A short sound file played once or repeated until stopped. Plays through Qt
// Multimedia; on a machine without an audio output a silent sink is chosen
// at run time (and logged) that keeps the same start/stop state but makes no
// sound. Creating one is cheap: the media player behind a sound is built at
// its first play and shared by every SoundPlayer of that sound in the process
// (the last one started plays it).

#include <QObject>
#include <QString>

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // loop: repeat until stop(). volume 0..100.
    static SoundPlayer *create(const QString &path, bool loop, int volume, QObject *parent);

    virtual void play() = 0;
    virtual void stop() = 0;
    // Started and not stopped since.
    bool isStarted() const { return m_started; }
    // False for the silent sink.
    virtual bool isAudible() const = 0;
    QString path() const { return m_path; }

protected:
    SoundPlayer(const QString &path, QObject *parent) : QObject(parent), m_path(path) {}
    bool m_started = false;
    QString m_path;
};
