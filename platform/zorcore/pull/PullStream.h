#pragma once
// Stream player of recorded lessons. Plays one address at a time and hands
// every decoded frame out as an RGB888 picture (rows aligned to 32 bits).
// All calls and signals are on the thread that owns the player.
//
// Addresses: https, or plain http to a loopback host only. Anything else
// (file:, other schemes, an empty address) never reaches the media framework:
// it is logged and reported as a stall (`playerNotFluent`).

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QMediaPlayer;

namespace zor {
namespace pull {

struct LoginInfo {
    QString appId;
    QString appKey;
    QString psId;
    QString psPwd;
    QString userName;
    QString userId;
};

class FrameSurface;

class PullStream : public QObject {
    Q_OBJECT
public:
    explicit PullStream(QObject *parent = nullptr);
    ~PullStream() override;

    // Keeps the account for the session; false when a member is missing.
    // Only the app id and the user id are ever logged.
    virtual bool login(const LoginInfo &info);
    virtual bool logout();
    // Frames always keep both pictures side by side; cutting is not offered.
    virtual void enableCutImage(bool on);
    virtual bool enablePrint(bool on);
    virtual bool playFile(const QString &url, int seconds);
    // Codes 6, 10, 15, 20 play at 0.8, 1, 1.25, 1.5; other codes are refused.
    virtual bool speedPlay(int code);
    virtual bool skip(float seconds);
    virtual bool pauseOrPlay();
    virtual bool setVolume(float volume);
    virtual bool stop();

    bool isLoggedIn() const { return m_loggedIn; }

    // The rate a speed code stands for; 0 for an unknown code.
    static qreal rateForCode(int code);
    // Whether an address may be handed to the media framework.
    static bool acceptsUrl(const QString &url);

signals:
    void imageAvailable(uchar *data, int width, int height);
    void durationChange(int seconds);
    void progressBarChange(float position, int duration);
    void videoStartPlay();
    void videoPlayFinished(int duration);
    void playerNotFluent();

protected:
    // For subclasses that produce their own frames: emits imageAvailable with
    // an RGB888 copy of `frame`.
    void deliverFrame(const QImage &frame);

private:
    void onFrame(const QImage &frame);
    void onProgressTick();

    QMediaPlayer *m_player = nullptr;
    FrameSurface *m_surface = nullptr;
    QTimer m_progress;
    LoginInfo m_login;
    bool m_loggedIn = false;
    bool m_printEnabled = false;
    bool m_awaitingStart = false;  // the next frame reports videoStartPlay
    bool m_paused = false;
    qreal m_rate = 1.0;
    QImage m_rgb;  // converted frame, alive during imageAvailable
};

}  // namespace pull
}  // namespace zor
