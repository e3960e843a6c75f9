#include "AudioMixSource.h"

#include "DateTime.h"
#include "PublishManage.h"

#include <MicCapture.h>
#include <NoiseReduce.h>

#include <QDebug>
#include <QMutexLocker>
#include <QtEndian>

#include <atomic>

AudioMixSource::AudioMixSource(QObject *parent) : QObject(parent), m_reducer(std::make_unique<NoiseReduce>())
{
    m_reducer->init();
}

AudioMixSource::~AudioMixSource() = default;

void AudioMixSource::setMute(bool muted)
{
    QMutexLocker lock(&m_mutex);
    m_muted = muted;
}

void AudioMixSource::setNoiseReduce(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_noiseReduce = on;
}

bool AudioMixSource::isMuted() const
{
    QMutexLocker lock(&m_mutex);
    return m_muted;
}

int AudioMixSource::bufferedBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_speaker.size();
}

qint16 AudioMixSource::mixSample(qint16 mic, qint16 speaker)
{
    // Integer division truncates toward zero, as the mix wants.
    const int v = int(mic) + int(speaker) * 100 / 128;
    return qint16(qBound(-32768, v, 32767));
}

void AudioMixSource::micAudioFrameAvailable(QByteArray audioFrame)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_processing)
            return;
        if (m_muted)
            audioFrame.fill(0);
        else if (m_noiseReduce)
            audioFrame = m_reducer->process(audioFrame);
        const int n = audioFrame.size();
        if (!m_speaker.isEmpty() && m_speaker.size() >= n) {
            auto *mic = reinterpret_cast<uchar *>(audioFrame.data());
            const auto *spk = reinterpret_cast<const uchar *>(m_speaker.constData());
            for (int i = 0; i + 1 < n; i += 2) {
                const qint16 v = mixSample(qFromLittleEndian<qint16>(mic + i), qFromLittleEndian<qint16>(spk + i));
                qToLittleEndian<qint16>(v, mic + i);
            }
            m_speaker.remove(0, n);
        }
    }
    emit audioFrameAvailable(audioFrame);
}

void AudioMixSource::speakerAudioFrameAvailable(QByteArray data)
{
    static std::atomic<int> removed{0};
    QMutexLocker lock(&m_mutex);
    if (!m_processing)
        return;
    if (m_speaker.size() > kTrimAbove) {
        while (m_speaker.size() > kTrimTo) {
            m_speaker.remove(0, kPacket);
            const int count = ++removed;
            qInfo().noquote() << QStringLiteral("player remove one pkt, count=%1, time=%2")
                                     .arg(count)
                                     .arg(DateTime::instance()->currentDateTime().toString("hh:mm:ss.zzz"));
        }
    }
    m_speaker.append(data);
}

void AudioMixSource::audioVolumeChanged(uint value, uint max)
{
    emit audioVolumeChangedInMix(isMuted() ? 0 : value, max);
}

void AudioMixSource::onDeviceNumChanged(int deviceId, int type)
{
    const int count = PublishManage::instance()->getMicCapture()->getAudioDevice().size();
    bool report = false;
    bool error = false;
    {
        QMutexLocker lock(&m_mutex);
        qInfo() << "[media] microphone devices changed: id" << deviceId << "type" << type << "last" << m_lastMicCount
                << "now" << count;
        if (count == 0) {
            m_micError = true;
            report = error = true;
        } else if (m_lastMicCount <= 0) {
            m_micError = false;
            report = true;
        }
        m_lastMicCount = count;
    }
    if (report)
        emit micStatusError(error);
}
