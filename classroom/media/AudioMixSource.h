#pragma once
// Mixes the microphone's sound with played-back sound: speaker frames wait in
// a bounded buffer and are added to microphone frames of the same size, with
// mute and noise reduction. Frames are 16-bit signed little-endian samples.
// The mutex guards the buffer and the flags against the capture and player
// call-backs; signals are emitted outside it.

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <memory>

class NoiseReduce;

class AudioMixSource : public QObject {
    Q_OBJECT
public:
    // The buffer is cut back once it holds more than kTrimAbove bytes.
    static constexpr int kTrimAbove = 24576;
    static constexpr int kTrimTo = 16384;
    static constexpr int kPacket = 4096;

    explicit AudioMixSource(QObject *parent = nullptr);
    ~AudioMixSource() override;

    void setMute(bool muted);
    void setNoiseReduce(bool on);
    bool isMuted() const;
    int bufferedBytes() const;

    // One mixed sample: mic + speaker x 100 / 128 (truncated), clamped.
    static qint16 mixSample(qint16 mic, qint16 speaker);

signals:
    void audioFrameAvailable(QByteArray data);
    void audioVolumeChangedInMix(uint value, uint max);
    void micStatusError(bool isError);

public slots:
    void micAudioFrameAvailable(QByteArray audioFrame);
    void speakerAudioFrameAvailable(QByteArray data);
    void audioVolumeChanged(uint value, uint max);
    void onDeviceNumChanged(int deviceId, int type);

private:
    mutable QMutex m_mutex;
    QByteArray m_speaker;
    bool m_muted = false;
    bool m_noiseReduce = false;
    std::unique_ptr<NoiseReduce> m_reducer;
    // Gates both frame slots; on from the start so both work.
    bool m_processing = true;
    bool m_micError = false;
    int m_lastMicCount = -1;
};
