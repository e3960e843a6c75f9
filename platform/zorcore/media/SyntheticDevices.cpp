#include "SyntheticDevices.h"

#include <QDebug>
#include <QPainter>
#include <QTimer>
#include <QtEndian>

#include <cmath>

namespace zor {
namespace media {

namespace {

class PatternFeed : public VideoFeed {
public:
    PatternFeed(int width, int height, double fps) : m_width(width), m_height(height)
    {
        const double rate = qBound(1.0, fps, 30.0);
        m_timer.setInterval(int(1000.0 / rate));
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            emit frame(SyntheticDevices::pattern(m_width, m_height, m_n++));
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    int m_width;
    int m_height;
    int m_n = 0;
};

class SineMicFeed : public AudioFeed {
public:
    SineMicFeed()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            emit pcm(SyntheticDevices::micFrame(m_offset));
            m_offset += kMicFrameBytes / 2;
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    qint64 m_offset = 0;
};

// Plays nothing audible; keeps its volume like a real stream.
class SilentSound : public SoundOutput {
public:
    explicit SilentSound(int volume) : m_volume(qBound(0, volume, 100)) {}
    void setVolume(int percent) override { m_volume = qBound(0, percent, 100); }
    int volume() const override { return m_volume; }

private:
    int m_volume;
};

}  // namespace

QImage SyntheticDevices::pattern(int width, int height, int n)
{
    QImage image(qMax(16, width), qMax(16, height), QImage::Format_RGB888);
    static const QColor bars[] = {QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192),
                                  QColor(0, 192, 0),     QColor(192, 0, 192), QColor(192, 0, 0),
                                  QColor(0, 0, 192)};
    QPainter p(&image);
    const int w = image.width(), h = image.height();
    for (int i = 0; i < 7; ++i)
        p.fillRect(i * w / 7, 0, (i + 1) * w / 7 - i * w / 7, h, bars[i]);
    // A box going round so that a frozen picture shows.
    const int box = qMax(8, h / 5);
    const double t = n / 15.0;
    const int x = int((w - box) * (0.5 + 0.5 * std::sin(t)));
    const int y = int((h - box) * (0.5 + 0.5 * std::cos(t * 0.7)));
    p.fillRect(x, y, box, box, Qt::white);
    p.fillRect(x + box / 4, y + box / 4, box / 2, box / 2, Qt::black);
    return image;
}

QByteArray SyntheticDevices::micFrame(qint64 offset)
{
    const int samples = kMicFrameBytes / 2;
    QByteArray out(kMicFrameBytes, Qt::Uninitialized);
    auto *data = reinterpret_cast<uchar *>(out.data());
    for (int i = 0; i < samples; ++i) {
        const double t = double(offset + i) / kPcmRate;
        // A 440 Hz tone whose loudness rises and falls every 4 s.
        const double level = 0.5 + 0.45 * std::sin(2 * M_PI * t / 4.0);
        const double v = 30000.0 * level * std::sin(2 * M_PI * 440.0 * t);
        qToLittleEndian<qint16>(qint16(v), data + 2 * i);
    }
    return out;
}

QList<capture::CameraInfo> SyntheticDevices::cameras()
{
    capture::CameraInfo info;
    info.index = 0;
    info.name = QString::fromLatin1(cameraName());
    info.id = QStringLiteral("synthetic");
    for (const auto &f : {std::make_tuple(320, 240, 30.0), std::make_tuple(640, 480, 15.0),
                          std::make_tuple(640, 480, 30.0)}) {
        capture::CameraCapability cap;
        cap.width = std::get<0>(f);
        cap.height = std::get<1>(f);
        cap.frameRate = std::get<2>(f);
        info.capabilities.append(cap);
    }
    return {info};
}

std::unique_ptr<VideoFeed> SyntheticDevices::openCamera(const capture::CameraInfo &camera,
                                                        const capture::CameraCapability &capability)
{
    if (camera.index != 0)
        return nullptr;
    const int w = capability.width > 0 ? capability.width : 320;
    const int h = capability.height > 0 ? capability.height : 240;
    return std::make_unique<PatternFeed>(qMin(w, 1920), qMin(h, 1080), capability.frameRate > 0 ? capability.frameRate : 15);
}

QList<capture::AudioDeviceInfo> SyntheticDevices::microphones()
{
    return {{QString::fromLatin1(microphoneName()), 0}};
}

std::unique_ptr<AudioFeed> SyntheticDevices::openMicrophone(const capture::AudioDeviceInfo &device)
{
    if (device.name != QLatin1String(microphoneName()))
        return nullptr;
    return std::make_unique<SineMicFeed>();
}

QList<player::SpeakerDeviceInfo> SyntheticDevices::speakers()
{
    player::SpeakerDeviceInfo info;
    info.isDefault = true;
    info.index = 0;
    info.name = QString::fromLatin1(speakerName());
    info.id = QStringLiteral("synthetic");
    info.channels = 1;
    info.sampleRate = kPcmRate;
    return {info};
}

QString SyntheticDevices::defaultSpeaker() { return QString::fromLatin1(speakerName()); }

std::unique_ptr<SoundOutput> SyntheticDevices::openSpeaker(const QString &name, const QByteArray &pcm, int volume)
{
    Q_UNUSED(pcm)
    if (name != QLatin1String(speakerName()))
        return nullptr;
    qInfo() << "[media] synthetic speaker: the sound is not audible";
    return std::make_unique<SilentSound>(volume);
}

}  // namespace media
}  // namespace zor
