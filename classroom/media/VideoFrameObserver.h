#pragma once
// Receives the engine's I420 frames (own camera as user 0 and every remote
// user), brings each to a bounded size in one reusable buffer per user, and
// converts it to 24-bit RGB into a pooled frame that is then signalled.

#include "RgbFrame.h"

#include <RtcEngine.h>

#include <QMutex>
#include <QObject>

#include <memory>
#include <unordered_map>
#include <vector>

class VideoFrameObserver : public QObject, public rtc::IRTCVideoFrameObserver {
    Q_OBJECT
public:
    explicit VideoFrameObserver(QObject *parent = nullptr);
    ~VideoFrameObserver() override;

    // Engine threads.
    bool onLocalVideoFrame(const rtc::RTCVideoFrame &frame) override;
    bool onRemoteVideoFrame(unsigned int uid, const rtc::RTCVideoFrame &frame) override;

    void setTargetWidth(int width);
    void setTargetHeight(int height);

    // The conversion without the signal: the RGB frame, or a null frame when
    // the record is refused, the conversion fails or the pool is empty.
    RgbFrame convert(unsigned int uid, const rtc::RTCVideoFrame &frame);
    // Sizes 1..4096, strides at least a row, all planes present.
    static bool isValid(const rtc::RTCVideoFrame &frame);
    // Frames dropped because every pooled buffer of their user was still held.
    quint64 droppedFrames() const;
    // The size of a user's conversion buffer (0 x 0 when none).
    QSize bufferSize(unsigned int uid) const;

signals:
    void sigLocalVideo(RgbFrame frame, int uid);
    void sigRemoteVideo(RgbFrame frame, int uid);

private:
    struct UserBuffer;
    UserBuffer &bufferFor(unsigned int uid);

    mutable QMutex m_mutex;
    std::unordered_map<unsigned int, std::unique_ptr<UserBuffer>> m_buffers;
    int m_targetWidth = 320;
    int m_targetHeight = 240;
};

// The engine's audio observer; built, never given to the engine.
class AudioFrameObserver : public QObject, public rtc::IRTCAudioFrameObserver {
    Q_OBJECT
public:
    explicit AudioFrameObserver(QObject *parent = nullptr) : QObject(parent) {}

    bool onRecordAudioFrame(rtc::RTCAudioFrame &) override { return true; }
    bool onPlaybackAudioFrame(rtc::RTCAudioFrame &) override { return true; }
    bool onMixedAudioFrame(rtc::RTCAudioFrame &frame) override;
    bool onPlaybackAudioFrameBeforeMixing(unsigned int, rtc::RTCAudioFrame &) override { return true; }
    bool onRecordAudioFrameBeforeProcess(rtc::RTCAudioFrame &) override { return false; }

signals:
    void sigMixAudio(QByteArray data, int bufferSize);

private:
    QMutex m_mutex;
};
