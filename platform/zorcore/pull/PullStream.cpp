#include "PullStream.h"

#include <QAbstractVideoSurface>
#include <QHostAddress>
#include <QMediaPlayer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>
#include <QtDebug>

#include <atomic>
#include <utility>

#include <MultimediaLock.h>

namespace zor {
namespace pull {

namespace {
std::atomic<int> g_conversionDelayMs{0};
}

// Hands the newest decoded frame from the player thread to the owner's
// thread: one delivery is posted at a time and a frame arriving before it is
// taken replaces the waiting one.
struct FrameMailbox {
    QMutex mutex;
    QImage frame;
    quint64 generation = 0;
    bool posted = false;
};

// Receives decoded frames from the media framework on the player thread.
// The framework waits at most 300 ms for each present() and fails the whole
// stream ("Internal data stream error") when one is still running at that
// deadline, so present() only keeps a reference to the frame: mapping,
// allocating and converting happen afterwards, outside that window.
class FrameSurface : public QAbstractVideoSurface {
public:
    explicit FrameSurface(std::function<void(const QVideoFrame &)> sink, QObject *parent)
        : QAbstractVideoSurface(parent), m_sink(std::move(sink)) {}

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override
    {
        if (type != QAbstractVideoBuffer::NoHandle)
            return {};
        return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32};
    }

    bool present(const QVideoFrame &frame) override
    {
        // The framework sends one invalid frame at the end of a stream.
        if (frame.isValid() && frame.startTime() >= 0)
            m_sink(frame);
        return true;
    }

private:
    std::function<void(const QVideoFrame &)> m_sink;
};

// The media player and its surface, living on the player thread. Everything
// it reports goes to the owner as queued calls carrying the generation of
// the playFile() it belongs to.
class PlayerCore : public QObject {
public:
    explicit PlayerCore(PullStream *owner) : m_owner(owner) {}

    ~PlayerCore() override
    {
        if (m_player)
            m_player->stop();
        m_pending = QVideoFrame();
        delete m_player;
    }

    QMediaPlayer &player()
    {
        if (!m_player) {
            {
                const QMutexLocker lock(&zor::media::multimediaLock());
                m_player = new QMediaPlayer(nullptr, QMediaPlayer::VideoSurface);
            }
            m_player->setNotifyInterval(250);
            auto *surface = new FrameSurface([this](const QVideoFrame &f) { keep(f); }, m_player);
            m_player->setVideoOutput(surface);
            QObject::connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
                report([ms](PullStream *o, quint64 g) { o->onDuration(g, ms); });
            });
            QObject::connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { reportPosition(ms); });
            QObject::connect(m_player, &QMediaPlayer::stateChanged, this,
                             [this](QMediaPlayer::State) { reportPosition(m_player->position()); });
            QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus st) {
                reportPosition(m_player->position());
                report([st](PullStream *o, quint64 g) { o->onMediaStatus(g, int(st)); });
            });
            QObject::connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                             [this](QMediaPlayer::Error e) {
                                 const QString text = m_player->errorString();
                                 report([e, text](PullStream *o, quint64 g) { o->onError(g, int(e), text); });
                             });
        }
        return *m_player;
    }

    void setGeneration(quint64 g)
    {
        m_generation = g;
        m_pending = QVideoFrame();
        QMutexLocker lock(&m_mailbox.mutex);
        m_mailbox.generation = g;
        m_mailbox.frame = QImage();
    }

    // Taken from on the owner's thread; the core outlives every delivery.
    FrameMailbox &mailbox() { return m_mailbox; }

private:
    // From present(): the newest frame waits for one queued conversion;
    // frames arriving before it runs replace the waiting one.
    void keep(const QVideoFrame &frame)
    {
        m_pending = frame;
        if (m_convertPosted)
            return;
        m_convertPosted = true;
        QMetaObject::invokeMethod(this, [this] { convertPending(); }, Qt::QueuedConnection);
    }

    void convertPending()
    {
        m_convertPosted = false;
        if (const int ms = g_conversionDelayMs.load())
            QThread::msleep(ms);
        QVideoFrame frame = std::exchange(m_pending, QVideoFrame());
        if (!frame.isValid() || !frame.map(QAbstractVideoBuffer::ReadOnly))
            return;
        const QImage view(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(), QImage::Format_RGB32);
        // RGB888 rows are padded to 32 bits by QImage itself.
        QImage rgb = view.convertToFormat(QImage::Format_RGB888);
        frame.unmap();
        deliver(std::move(rgb));
    }

    void deliver(QImage frame)
    {
        QMutexLocker lock(&m_mailbox.mutex);
        m_mailbox.frame = std::move(frame);
        if (m_mailbox.posted)
            return;
        m_mailbox.posted = true;
        QMetaObject::invokeMethod(m_owner, [o = m_owner] { o->takeFrame(); }, Qt::QueuedConnection);
    }

    void reportPosition(qint64 ms)
    {
        const bool playing = m_player->state() == QMediaPlayer::PlayingState;
        report([ms, playing](PullStream *o, quint64 g) { o->onPosition(g, ms, playing); });
    }

    template <typename F>
    void report(F call)
    {
        const quint64 g = m_generation;
        PullStream *o = m_owner;
        QMetaObject::invokeMethod(o, [o, g, call] { call(o, g); }, Qt::QueuedConnection);
    }

    PullStream *const m_owner;
    FrameMailbox m_mailbox;
    QVideoFrame m_pending;  // presented, not yet converted
    bool m_convertPosted = false;
    QMediaPlayer *m_player = nullptr;
    quint64 m_generation = 0;
};

PullStream::PullStream(QObject *parent) : QObject(parent)
{
    // Seeking a WebM over HTTP needs playbin's download mode.
    if (qEnvironmentVariableIsEmpty("QT_GSTREAMER_PLAYBIN_FLAGS"))
        qputenv("QT_GSTREAMER_PLAYBIN_FLAGS", "128");
    m_progress.setInterval(1000);
    connect(&m_progress, &QTimer::timeout, this, &PullStream::onProgressTick);
}

PullStream::~PullStream()
{
    if (!m_thread)
        return;
    // The player is stopped and destroyed on its own thread; frames and
    // reports it posted to this object go with it.
    PlayerCore *core = m_core;
    QMetaObject::invokeMethod(core, [core] { delete core; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void PullStream::post(std::function<void(PlayerCore &)> call)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("replay player"));
        m_core = new PlayerCore(this);
        m_core->moveToThread(m_thread);
        m_thread->start();
    }
    PlayerCore *core = m_core;
    QMetaObject::invokeMethod(core, [core, call] { call(*core); }, Qt::QueuedConnection);
}

bool PullStream::login(const LoginInfo &info)
{
    m_login = info;
    m_loggedIn = !info.appId.isEmpty() && !info.userId.isEmpty();
    qInfo() << "[PullStream][login] app" << info.appId << "user" << info.userId << "ok" << m_loggedIn;
    return m_loggedIn;
}

bool PullStream::logout()
{
    const bool was = m_loggedIn;
    m_loggedIn = false;
    m_login = LoginInfo();
    return was;
}

void PullStream::enableCutImage(bool on)
{
    if (on)
        qInfo() << "[PullStream][enableCutImage] cutting is not offered; frames stay whole";
}

bool PullStream::enablePrint(bool on)
{
    m_printEnabled = on;
    return true;
}

bool PullStream::acceptsUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

bool PullStream::playFile(const QString &url, int seconds)
{
    m_progress.stop();
    if (!acceptsUrl(url)) {
        qWarning() << "[PullStream][playFile] refused address" << url.left(200);
        if (m_thread) {
            // What the last address still reports is of no interest now.
            const quint64 generation = ++m_generation;
            post([generation](PlayerCore &c) {
                c.player().stop();
                c.setGeneration(generation);
            });
        }
        QMetaObject::invokeMethod(this, &PullStream::playerNotFluent, Qt::QueuedConnection);
        return false;
    }
    qInfo() << "[PullStream][playFile]" << url << "from" << seconds;
    const quint64 generation = ++m_generation;
    const qreal rate = m_rate;
    post([generation, url, seconds, rate](PlayerCore &c) {
        QMediaPlayer &p = c.player();
        p.stop();
        c.setGeneration(generation);
        p.setMedia(QUrl(url));
        p.setPlaybackRate(rate);
        if (seconds > 0)
            p.setPosition(qint64(seconds) * 1000);
        p.play();
    });
    m_hasMedia = true;
    m_positionMs = qint64(qMax(0, seconds)) * 1000;
    m_durationMs = 0;
    m_playing = false;
    m_awaitingStart = true;
    m_paused = false;
    m_progress.start();
    return true;
}

void PullStream::setConversionDelayForTest(int ms)
{
    g_conversionDelayMs = ms;
}

qreal PullStream::rateForCode(int code)
{
    switch (code) {
    case 6: return 0.8;
    case 10: return 1.0;
    case 15: return 1.25;
    case 20: return 1.5;
    default: return 0.0;
    }
}

bool PullStream::speedPlay(int code)
{
    const qreal rate = rateForCode(code);
    if (rate <= 0)
        return false;
    m_rate = rate;
    if (m_thread)
        post([rate](PlayerCore &c) { c.player().setPlaybackRate(rate); });
    return true;
}

bool PullStream::skip(float seconds)
{
    if (!m_hasMedia)
        return false;
    const qint64 ms = qint64(double(qMax(0.0f, seconds)) * 1000.0);
    m_positionMs = ms;
    post([ms](PlayerCore &c) { c.player().setPosition(ms); });
    return true;
}

bool PullStream::pauseOrPlay()
{
    if (!m_thread)
        return false;
    m_paused = !m_paused;
    const bool pause = m_paused;
    post([pause](PlayerCore &c) {
        if (pause)
            c.player().pause();
        else
            c.player().play();
    });
    return true;
}

bool PullStream::setVolume(float volume)
{
    if (!m_thread)
        return false;
    const int v = qBound(0, int(volume * 100.0f + 0.5f), 100);
    post([v](PlayerCore &c) { c.player().setVolume(v); });
    return true;
}

bool PullStream::stop()
{
    m_progress.stop();
    if (!m_thread)
        return false;
    post([](PlayerCore &c) { c.player().stop(); });
    return true;
}

void PullStream::deliverFrame(const QImage &frame)
{
    onFrame(frame);
}

void PullStream::onFrame(QImage frame)
{
    if (m_awaitingStart) {
        m_awaitingStart = false;
        emit videoStartPlay();
    }
    // RGB888 rows are padded to 32 bits by QImage itself. The picture is
    // this object's alone, so handing out its bits copies nothing.
    m_rgb = frame.format() == QImage::Format_RGB888 ? std::move(frame) : frame.convertToFormat(QImage::Format_RGB888);
    emit imageAvailable(m_rgb.bits(), m_rgb.width(), m_rgb.height());
}

void PullStream::onProgressTick()
{
    if (!m_playing)
        return;
    emit progressBarChange(float(m_positionMs / 1000.0), int(m_durationMs / 1000));
}

void PullStream::takeFrame()
{
    QImage frame;
    {
        FrameMailbox &box = m_core->mailbox();
        QMutexLocker lock(&box.mutex);
        box.posted = false;
        if (box.generation != m_generation)
            return;
        frame = std::exchange(box.frame, QImage());
    }
    if (!frame.isNull())
        onFrame(std::move(frame));
}

void PullStream::onDuration(quint64 generation, qint64 ms)
{
    if (generation != m_generation)
        return;
    m_durationMs = ms;
    emit durationChange(int(ms / 1000));
}

void PullStream::onPosition(quint64 generation, qint64 ms, bool playing)
{
    if (generation != m_generation)
        return;
    m_positionMs = ms;
    m_playing = playing;
}

void PullStream::onMediaStatus(quint64 generation, int status)
{
    if (generation != m_generation)
        return;
    if (status == QMediaPlayer::EndOfMedia) {
        m_progress.stop();
        emit videoPlayFinished(int(m_durationMs / 1000));
    } else if (status == QMediaPlayer::StalledMedia || status == QMediaPlayer::InvalidMedia) {
        qWarning() << "[PullStream] stream stalled, status" << QMediaPlayer::MediaStatus(status);
        m_awaitingStart = true;
        emit playerNotFluent();
    }
}

void PullStream::onError(quint64 generation, int error, const QString &text)
{
    if (generation != m_generation)
        return;
    qWarning() << "[PullStream] player error" << QMediaPlayer::Error(error) << text;
    m_progress.stop();
    m_awaitingStart = true;
    emit playerNotFluent();
}

}  // namespace pull
}  // namespace zor
