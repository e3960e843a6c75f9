#include "PullStream.h"

#include <QAbstractVideoSurface>
#include <QHostAddress>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>
#include <QtDebug>

namespace zor {
namespace pull {

// Receives decoded frames from the media framework as 32-bit pictures.
class FrameSurface : public QAbstractVideoSurface {
public:
    explicit FrameSurface(std::function<void(const QImage &)> sink, QObject *parent)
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
        if (!frame.isValid() || frame.startTime() < 0)
            return true;
        QVideoFrame copy(frame);
        if (!copy.map(QAbstractVideoBuffer::ReadOnly))
            return false;
        const QImage view(copy.bits(), copy.width(), copy.height(), copy.bytesPerLine(), QImage::Format_RGB32);
        m_sink(view);
        copy.unmap();
        return true;
    }

private:
    std::function<void(const QImage &)> m_sink;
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
    if (m_player)
        m_player->stop();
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
        if (m_player)
            m_player->stop();
        QMetaObject::invokeMethod(this, &PullStream::playerNotFluent, Qt::QueuedConnection);
        return false;
    }
    if (!m_player) {
        m_player = new QMediaPlayer(this, QMediaPlayer::VideoSurface);
        m_surface = new FrameSurface([this](const QImage &f) { onFrame(f); }, this);
        m_player->setVideoOutput(m_surface);
        connect(m_player, &QMediaPlayer::durationChanged, this,
                [this](qint64 ms) { emit durationChange(int(ms / 1000)); });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia) {
                m_progress.stop();
                emit videoPlayFinished(int(m_player->duration() / 1000));
            } else if (s == QMediaPlayer::StalledMedia || s == QMediaPlayer::InvalidMedia) {
                qWarning() << "[PullStream] stream stalled, status" << s;
                m_awaitingStart = true;
                emit playerNotFluent();
            }
        });
        connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                [this](QMediaPlayer::Error e) {
                    qWarning() << "[PullStream] player error" << e << m_player->errorString();
                    m_progress.stop();
                    m_awaitingStart = true;
                    emit playerNotFluent();
                });
    }
    qInfo() << "[PullStream][playFile]" << url << "from" << seconds;
    m_player->stop();
    m_player->setMedia(QUrl(url));
    m_player->setPlaybackRate(m_rate);
    if (seconds > 0)
        m_player->setPosition(qint64(seconds) * 1000);
    m_awaitingStart = true;
    m_paused = false;
    m_player->play();
    m_progress.start();
    return true;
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
    if (m_player)
        m_player->setPlaybackRate(rate);
    return true;
}

bool PullStream::skip(float seconds)
{
    if (!m_player || m_player->media().isNull())
        return false;
    m_player->setPosition(qint64(double(qMax(0.0f, seconds)) * 1000.0));
    return true;
}

bool PullStream::pauseOrPlay()
{
    if (!m_player)
        return false;
    m_paused = !m_paused;
    if (m_paused)
        m_player->pause();
    else
        m_player->play();
    return true;
}

bool PullStream::setVolume(float volume)
{
    if (!m_player)
        return false;
    m_player->setVolume(qBound(0, int(volume * 100.0f + 0.5f), 100));
    return true;
}

bool PullStream::stop()
{
    m_progress.stop();
    if (!m_player)
        return false;
    m_player->stop();
    return true;
}

void PullStream::deliverFrame(const QImage &frame)
{
    onFrame(frame);
}

void PullStream::onFrame(const QImage &frame)
{
    if (m_awaitingStart) {
        m_awaitingStart = false;
        emit videoStartPlay();
    }
    // RGB888 rows are padded to 32 bits by QImage itself.
    m_rgb = frame.convertToFormat(QImage::Format_RGB888);
    emit imageAvailable(m_rgb.bits(), m_rgb.width(), m_rgb.height());
}

void PullStream::onProgressTick()
{
    if (!m_player || m_player->state() != QMediaPlayer::PlayingState)
        return;
    emit progressBarChange(float(m_player->position() / 1000.0), int(m_player->duration() / 1000));
}

}  // namespace pull
}  // namespace zor
