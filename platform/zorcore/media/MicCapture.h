#pragma once
// A microphone of the process's device back end (DeviceBackend.h). Sound
// arrives as audioFrameAvailable (16-bit signed little-endian mono PCM, 20 ms
// a frame) with its level as audioVolumeChanged(peak, 32767), the level never
// above the maximum. The device list is polled once a second; a change gives
// one deviceNumChanged(number of devices now, 1 more / 2 fewer / 3 others).

#include "MediaRecords.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace zor {
namespace media {
class AudioFeed;
}
namespace capture {

class MicCapture : public QObject {
    Q_OBJECT
public:
    static constexpr uint kLevelMax = 32767;

    explicit MicCapture(QObject *parent = nullptr, int type = MIC_DEFAULT);
    ~MicCapture() override;

    QList<AudioDeviceInfo> getAudioDevice();
    // Opens the microphone of that name (a running one is stopped first);
    // false, logged, when it does not exist or cannot be opened.
    bool start(const AudioDeviceInfo &device);
    void stop();
    bool isRunning() const { return m_feed != nullptr; }
    QString currentDevice() const { return m_device; }

    // One poll of the device list (the timer's step; tests call it directly).
    void checkDevices();
    // The peak of a PCM frame, 0 .. kLevelMax.
    static uint peakLevel(const QByteArray &pcm);

signals:
    void audioVolumeChanged(uint value, uint max);
    void audioFrameAvailable(const QByteArray &data);
    void deviceNumChanged(int deviceId, int type);

private:
    void onPcm(const QByteArray &pcm);

    std::unique_ptr<media::AudioFeed> m_feed;
    QString m_device;
    QStringList m_known;
    QTimer m_poll;
};

}  // namespace capture
}  // namespace zor
