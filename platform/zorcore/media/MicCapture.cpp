#include "MicCapture.h"

#include "DeviceBackend.h"

#include <QDebug>
#include <QtEndian>

namespace zor {
namespace capture {

namespace {
QStringList namesOf(const QList<AudioDeviceInfo> &list)
{
    QStringList names;
    for (const AudioDeviceInfo &d : list)
        names << d.name;
    return names;
}
}  // namespace

MicCapture::MicCapture(QObject *parent, int type) : QObject(parent)
{
    Q_UNUSED(type)
    m_known = namesOf(media::deviceBackend()->microphones());
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &MicCapture::checkDevices);
    m_poll.start();
}

MicCapture::~MicCapture() { stop(); }

QList<AudioDeviceInfo> MicCapture::getAudioDevice() { return media::deviceBackend()->microphones(); }

bool MicCapture::start(const AudioDeviceInfo &device)
{
    stop();
    if (device.name.isEmpty()) {
        qWarning() << "[media] no microphone to start";
        return false;
    }
    m_feed = media::deviceBackend()->openMicrophone(device);
    if (!m_feed) {
        qWarning() << "[media] microphone could not be opened:" << device.name;
        return false;
    }
    m_device = device.name;
    connect(m_feed.get(), &media::AudioFeed::pcm, this, &MicCapture::onPcm);
    qInfo() << "[media] microphone started:" << device.name;
    return true;
}

void MicCapture::stop()
{
    m_feed.reset();
    m_device.clear();
}

void MicCapture::checkDevices()
{
    const QStringList now = namesOf(media::deviceBackend()->microphones());
    if (now == m_known)
        return;
    const int type = now.size() > m_known.size() ? 1 : now.size() < m_known.size() ? 2 : 3;
    qInfo() << "[media] microphones changed:" << m_known.size() << "->" << now.size();
    m_known = now;
    emit deviceNumChanged(now.size(), type);
}

uint MicCapture::peakLevel(const QByteArray &pcm)
{
    const auto *data = reinterpret_cast<const uchar *>(pcm.constData());
    uint peak = 0;
    for (int i = 0; i + 1 < pcm.size(); i += 2) {
        const int v = qFromLittleEndian<qint16>(data + i);
        const uint mag = uint(v < 0 ? -v : v);
        if (mag > peak)
            peak = mag;
    }
    // -32768 has no positive twin: the level stops at the maximum.
    return qMin(peak, uint(kLevelMax));
}

void MicCapture::onPcm(const QByteArray &pcm)
{
    emit audioVolumeChanged(peakLevel(pcm), kLevelMax);
    emit audioFrameAvailable(pcm);
}

}  // namespace capture
}  // namespace zor
