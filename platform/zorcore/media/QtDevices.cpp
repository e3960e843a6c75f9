#include "QtDevices.h"

#include "MultimediaLock.h"

#include <QAbstractVideoSurface>
#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QCamera>
#include <QCameraInfo>
#include <QCameraViewfinderSettings>
#include <QDebug>
#include <QIODevice>
#include <QMutexLocker>
#include <QSet>
#include <QVideoSurfaceFormat>

namespace zor {
namespace media {

namespace {

QAudioFormat pcmFormat()
{
    QAudioFormat format;
    format.setSampleRate(kPcmRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

bool findAudioDevice(QAudio::Mode mode, const QString &name, QAudioDeviceInfo *out)
{
    for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(mode)) {
        if (info.deviceName() == name) {
            *out = info;
            return true;
        }
    }
    return false;
}

// A camera's frames as RGB888 pictures. Offers only 32-bit RGB so the media
// framework converts whatever the camera gives.
class CameraFeed : public VideoFeed {
public:
    class Surface : public QAbstractVideoSurface {
    public:
        explicit Surface(CameraFeed *feed) : QAbstractVideoSurface(feed), m_feed(feed) {}
        QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override
        {
            if (type != QAbstractVideoBuffer::NoHandle)
                return {};
            return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32};
        }
        bool present(const QVideoFrame &input) override
        {
            if (!input.isValid())
                return true;
            QVideoFrame frame(input);
            if (!frame.map(QAbstractVideoBuffer::ReadOnly))
                return false;
            const QImage view(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(),
                              QImage::Format_RGB32);
            const QImage picture = view.convertToFormat(QImage::Format_RGB888);
            frame.unmap();
            emit m_feed->frame(picture);
            return true;
        }

    private:
        CameraFeed *m_feed;
    };

    CameraFeed(const QCameraInfo &info, const capture::CameraCapability &cap)
    {
        m_camera = new QCamera(info, this);
        m_surface = new Surface(this);
        m_camera->setViewfinder(m_surface);
        if (cap.width > 0 && cap.height > 0) {
            QCameraViewfinderSettings settings;
            settings.setResolution(cap.width, cap.height);
            if (cap.frameRate > 0)
                settings.setMaximumFrameRate(cap.frameRate);
            m_camera->setViewfinderSettings(settings);
        }
        QObject::connect(m_camera, QOverload<QCamera::Error>::of(&QCamera::error), this, [this] {
            qWarning() << "[media] camera error:" << m_camera->errorString();
        });
        m_camera->start();
    }
    ~CameraFeed() override { m_camera->stop(); }

private:
    QCamera *m_camera = nullptr;
    Surface *m_surface = nullptr;
};

class MicFeed : public AudioFeed {
public:
    explicit MicFeed(const QAudioDeviceInfo &info)
    {
        m_input = new QAudioInput(info, pcmFormat(), this);
        m_input->setBufferSize(kMicFrameBytes * 8);
        m_io = m_input->start();
        if (m_io)
            QObject::connect(m_io, &QIODevice::readyRead, this, &MicFeed::readAvailable);
    }
    ~MicFeed() override { m_input->stop(); }
    bool isOpen() const { return m_io != nullptr && m_input->error() == QAudio::NoError; }

private:
    void readAvailable()
    {
        m_pending += m_io->readAll();
        int used = 0;
        while (m_pending.size() - used >= kMicFrameBytes) {
            emit pcm(m_pending.mid(used, kMicFrameBytes));
            used += kMicFrameBytes;
        }
        m_pending.remove(0, used);
    }

    QAudioInput *m_input = nullptr;
    QIODevice *m_io = nullptr;
    QByteArray m_pending;
};

// Reads the same samples over and over.
class LoopDevice : public QIODevice {
public:
    explicit LoopDevice(QByteArray pcm, QObject *parent) : QIODevice(parent), m_pcm(std::move(pcm))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_pcm.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize && !m_pcm.isEmpty()) {
            const qint64 n = qMin<qint64>(maxSize - done, m_pcm.size() - m_pos);
            memcpy(data + done, m_pcm.constData() + m_pos, size_t(n));
            done += n;
            m_pos = (m_pos + n) % m_pcm.size();
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pcm;
    qint64 m_pos = 0;
};

class SpeakerSound : public SoundOutput {
public:
    SpeakerSound(const QAudioDeviceInfo &info, const QByteArray &pcm, int volume)
    {
        m_output = new QAudioOutput(info, pcmFormat(), this);
        m_loop = new LoopDevice(pcm, this);
        setVolume(volume);
        m_output->start(m_loop);
    }
    ~SpeakerSound() override { m_output->stop(); }
    void setVolume(int percent) override
    {
        m_volume = qBound(0, percent, 100);
        m_output->setVolume(m_volume / 100.0);
    }
    int volume() const override { return m_volume; }
    bool isOpen() const { return m_output->error() == QAudio::NoError; }

private:
    QAudioOutput *m_output = nullptr;
    LoopDevice *m_loop = nullptr;
    int m_volume = 0;
};

}  // namespace

QList<capture::CameraInfo> QtDevices::cameras()
{
    const QMutexLocker lock(&multimediaLock());
    QList<capture::CameraInfo> out;
    const QList<QCameraInfo> available = QCameraInfo::availableCameras();
    for (int i = 0; i < available.size(); ++i) {
        capture::CameraInfo info;
        info.index = i;
        info.name = available.at(i).description();
        info.id = available.at(i).deviceName();
        // Capabilities come from a loaded camera: its resolutions and rates.
        QCamera camera(available.at(i));
        camera.load();
        QSet<QString> seen;
        for (const QCameraViewfinderSettings &s : camera.supportedViewfinderSettings()) {
            capture::CameraCapability cap;
            cap.width = s.resolution().width();
            cap.height = s.resolution().height();
            cap.frameRate = s.maximumFrameRate();
            const QString key = QStringLiteral("%1x%2@%3").arg(cap.width).arg(cap.height).arg(cap.frameRate);
            if (cap.width <= 0 || cap.height <= 0 || seen.contains(key))
                continue;
            seen.insert(key);
            info.capabilities.append(cap);
        }
        camera.unload();
        out.append(info);
    }
    return out;
}

std::unique_ptr<VideoFeed> QtDevices::openCamera(const capture::CameraInfo &camera,
                                                 const capture::CameraCapability &capability)
{
    const QMutexLocker lock(&multimediaLock());
    for (const QCameraInfo &info : QCameraInfo::availableCameras()) {
        if (info.deviceName() == camera.id || (camera.id.isEmpty() && info.description() == camera.name))
            return std::make_unique<CameraFeed>(info, capability);
    }
    return nullptr;
}

QList<capture::AudioDeviceInfo> QtDevices::microphones()
{
    const QMutexLocker lock(&multimediaLock());
    QList<capture::AudioDeviceInfo> out;
    const QList<QAudioDeviceInfo> inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    for (int i = 0; i < inputs.size(); ++i)
        out.append({inputs.at(i).deviceName(), i});
    return out;
}

std::unique_ptr<AudioFeed> QtDevices::openMicrophone(const capture::AudioDeviceInfo &device)
{
    const QMutexLocker lock(&multimediaLock());
    QAudioDeviceInfo info;
    if (!findAudioDevice(QAudio::AudioInput, device.name, &info))
        return nullptr;
    auto feed = std::make_unique<MicFeed>(info);
    if (!feed->isOpen()) {
        qWarning() << "[media] microphone could not be opened:" << device.name;
        return nullptr;
    }
    return feed;
}

QList<player::SpeakerDeviceInfo> QtDevices::speakers()
{
    const QMutexLocker lock(&multimediaLock());
    QList<player::SpeakerDeviceInfo> out;
    const QString fallback = defaultSpeaker();
    const QList<QAudioDeviceInfo> outputs = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    for (int i = 0; i < outputs.size(); ++i) {
        player::SpeakerDeviceInfo info;
        info.index = i;
        info.name = outputs.at(i).deviceName();
        info.id = info.name;
        info.isDefault = info.name == fallback;
        info.channels = 1;
        info.sampleRate = kPcmRate;
        out.append(info);
    }
    return out;
}

QString QtDevices::defaultSpeaker()
{
    const QMutexLocker lock(&multimediaLock());
    const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
    return info.isNull() ? QString() : info.deviceName();
}

std::unique_ptr<SoundOutput> QtDevices::openSpeaker(const QString &name, const QByteArray &pcm, int volume)
{
    const QMutexLocker lock(&multimediaLock());
    QAudioDeviceInfo info;
    if (!findAudioDevice(QAudio::AudioOutput, name, &info))
        return nullptr;
    auto sound = std::make_unique<SpeakerSound>(info, pcm, volume);
    if (!sound->isOpen()) {
        qWarning() << "[media] speaker could not be opened:" << name;
        return nullptr;
    }
    return sound;
}

}  // namespace media
}  // namespace zor
