#pragma once
// The praise animation: a cheering sound, two animated pictures over the
// main window and fifteen composed frames of a praise card carrying "老师表扬"
// and the student's name along an arc over turning rays, the last five
// fading out.
//
// MovieSource owns everything one praise needs (frame player, pictures,
// sound) and takes it all with it when it goes. The frames are composed on
// a pool thread; they step on the GUI thread, one every 100 ms, from when
// they are there, so stopping never waits on another thread.
// PraiseWidget shows the current frame scaled into its area.

#include "SourceAbstract.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class SoundPlayer;

class PixmapMovie : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 100;

    // The pictures go over `host` (the main window), placed for its size now.
    explicit PixmapMovie(QWidget *host);
    ~PixmapMovie() override;

    // Frames set after start() begin stepping when they come.
    void setFrames(const QList<QImage> &frames);
    // Shows the pictures and starts stepping (once there are frames).
    void start();
    // Stops stepping and the pictures, and hides them.
    void stop();

    QLabel *firstLabel() const { return m_label1; }
    QLabel *secondLabel() const { return m_label2; }
    QMovie *firstMovie() const { return m_movie1.get(); }
    QMovie *secondMovie() const { return m_movie2.get(); }
    bool isStepping() const { return m_timer.isActive(); }

    // Where the second picture goes in a window of w x h: beside the 4:3
    // courseware area left of the 320-pixel right column.
    static QPoint secondLabelPos(int w, int h);
    static QPoint firstLabelPos(int w, int h);

signals:
    void frameChanged(QImage image);
    void finished();

private slots:
    void onTimeout();

private:
    QTimer m_timer;
    int m_index = 0;
    bool m_ready = false;
    bool m_running = false;
    QList<QImage> m_frames;
    QPointer<QLabel> m_label1;
    std::unique_ptr<QMovie> m_movie1;
    QPointer<QLabel> m_label2;
    std::unique_ptr<QMovie> m_movie2;
};

class MovieSource : public VideoSourceAbstract
{
    Q_OBJECT
public:
    static constexpr int kFrameCount = 16;
    static constexpr int kTextWidth = 245;

    // host: the window the pictures go over; null: the classroom's main window.
    explicit MovieSource(QObject *parent = nullptr, QWidget *host = nullptr);
    ~MovieSource() override;

    // Composes the frames for the name off the GUI thread.
    void setPraiseName(const QString &name);
    int start() override;
    void stop() override;

    PixmapMovie *player() const { return m_player.get(); }
    SoundPlayer *sound() const { return m_sound; }

    // The text drawn along an arc of the radius; null when it does not fit.
    // These run on any thread.
    static QImage arcTextImage(double radius, const QString &text, const QFont &font, const QColor &colour);
    // The praise line for a name, elided to kTextWidth with the praise font.
    static QString praiseText(const QString &name);
    static QFont praiseFont();
    // The 16 frames for a name (QImage only: runs on any thread).
    static QList<QImage> composeFrames(const QString &name);
    // The application folder's file for a name under resources/.
    static QString resourceFile(const QString &name);

signals:
    void imageAvailable(QImage image);
    void finished();

private:
    std::unique_ptr<PixmapMovie> m_player;
    SoundPlayer *m_sound = nullptr;
};

class PraiseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PraiseWidget(QWidget *parent = nullptr);
    QImage image() const { return m_image; }

public slots:
    void setImage(QImage image);
    void finish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The classroom's one praise animation at a time: what the chat manager's
// praise entries run.
namespace PraiseAnimation {
// Starts a praise for the name; `chatManager`'s onPraiseFinish() runs when it
// has played. False when one is playing already.
bool start(const QString &name, QObject *chatManager, QWidget *host = nullptr);
// The process's praise widget (made on first use, no parent).
PraiseWidget *widget();
QImage frame();
// The praise playing, or null.
MovieSource *current();
// Has the player of the praise sound built ahead of the first praise.
void prepareSound();
}  // namespace PraiseAnimation
