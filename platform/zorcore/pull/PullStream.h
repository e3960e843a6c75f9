#pragma once
// Stream player of recorded lessons. Plays one address at a time and hands
// decoded frames out as RGB888 pictures (rows aligned to 32 bits).
// All calls and signals are on the thread that owns the player.
//
// The media player itself runs on a thread of its own: the media framework
// gives the thread that owns the video surface 300 ms to present each frame
// and fails the stream ("Internal data stream error") when a presentation is
// still running then, so on the GUI thread a heavy paint or a busy machine
// ended the replay; building the player also takes seconds on some machines.
// Presenting only keeps the frame; it is converted afterwards. When the
// owner's thread is slower than the video, frames in between are skipped: the
// newest one is always the next handed out.
//
// Addresses: https, or plain http to a loopback host only. Anything else
// (file:, other schemes, an empty address) never reaches the media framework:
// it is logged and reported as a stall (`playerNotFluent`).

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QThread;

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

class PlayerCore;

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
    // Tests: every frame's conversion first waits `ms` (a starved or paging
    // machine), 0 for none.
    static void setConversionDelayForTest(int ms);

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
    friend class PlayerCore;

    void onFrame(QImage frame);
    void onProgressTick();
    // On the owner's thread, from the player thread; events of an earlier
    // playFile() than the last are dropped.
    void takeFrame();
    void onDuration(quint64 generation, qint64 ms);
    void onPosition(quint64 generation, qint64 ms, bool playing);
    void onMediaStatus(quint64 generation, int status);
    void onError(quint64 generation, int error, const QString &text);
    // Runs `call` on the player thread, starting the thread first if need be.
    void post(std::function<void(PlayerCore &)> call);

    QThread *m_thread = nullptr;
    PlayerCore *m_core = nullptr;
    quint64 m_generation = 0;  // counts playFile() calls
    bool m_hasMedia = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    bool m_playing = false;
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
