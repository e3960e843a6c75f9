#include "VideoFrameObserver.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSize>

#include <libyuv.h>

namespace {
constexpr int kMaxSide = 4096;
}

// One user's I420 buffer (planes Y, U, V in one block, rows without padding)
// and RGB pool.
struct VideoFrameObserver::UserBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> yuv;
    RgbFramePool *pool = RgbFramePool::create();

    ~UserBuffer() { pool->dispose(); }
    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }
    uint8_t *y() { return yuv.data(); }
    uint8_t *u() { return yuv.data() + size_t(width) * height; }
    uint8_t *v() { return u() + size_t(chromaWidth()) * chromaHeight(); }
    void resize(int w, int h)
    {
        width = w;
        height = h;
        yuv.resize(size_t(w) * h + 2 * size_t(chromaWidth()) * chromaHeight());
    }
};

VideoFrameObserver::VideoFrameObserver(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<RgbFrame>("RgbFrame");
}

VideoFrameObserver::~VideoFrameObserver() = default;

void VideoFrameObserver::setTargetWidth(int width)
{
    QMutexLocker lock(&m_mutex);
    m_targetWidth = qBound(1, width, kMaxSide);
}

void VideoFrameObserver::setTargetHeight(int height)
{
    QMutexLocker lock(&m_mutex);
    m_targetHeight = qBound(1, height, kMaxSide);
}

bool VideoFrameObserver::isValid(const rtc::RTCVideoFrame &f)
{
    if (f.width < 1 || f.width > kMaxSide || f.height < 1 || f.height > kMaxSide)
        return false;
    const int cw = (f.width + 1) / 2;
    return f.yBuffer && f.uBuffer && f.vBuffer && f.yStride >= f.width && f.uStride >= cw && f.vStride >= cw;
}

VideoFrameObserver::UserBuffer &VideoFrameObserver::bufferFor(unsigned int uid)
{
    auto it = m_buffers.find(uid);
    if (it == m_buffers.end()) {
        auto buffer = std::make_unique<UserBuffer>();
        buffer->resize(m_targetWidth, m_targetHeight);
        it = m_buffers.emplace(uid, std::move(buffer)).first;
    }
    return *it->second;
}

RgbFrame VideoFrameObserver::convert(unsigned int uid, const rtc::RTCVideoFrame &f)
{
    if (!isValid(f)) {
        qWarning() << "video frame record refused for user" << uid << "size" << f.width << "x" << f.height
                   << "strides" << f.yStride << f.uStride << f.vStride;
        return RgbFrame();
    }
    QMutexLocker lock(&m_mutex);
    UserBuffer &b = bufferFor(uid);
    if (f.width > b.width || f.height > b.height) {
        const int ret = libyuv::I420Scale(f.yBuffer, f.yStride, f.uBuffer, f.uStride, f.vBuffer, f.vStride,
                                          f.width, f.height, b.y(), b.width, b.u(), b.chromaWidth(), b.v(),
                                          b.chromaWidth(), b.width, b.height, libyuv::kFilterBox);
        if (ret != 0) {
            qWarning() << "libyuv::I420Scale failed, ret:" << ret;
            return RgbFrame();
        }
    } else {
        // A smaller frame shrinks the buffer; larger ones are then scaled to it.
        if (f.width != b.width || f.height != b.height)
            b.resize(f.width, f.height);
        libyuv::I420Copy(f.yBuffer, f.yStride, f.uBuffer, f.uStride, f.vBuffer, f.vStride, b.y(), b.width,
                         b.u(), b.chromaWidth(), b.v(), b.chromaWidth(), b.width, b.height);
    }
    RgbFrame out = b.pool->acquire(b.width, b.height);
    if (out.isNull())
        return out;
    // RAW is R, G, B in memory: what QImage::Format_RGB888 reads.
    const int ret = libyuv::I420ToRAW(b.y(), b.width, b.u(), b.chromaWidth(), b.v(), b.chromaWidth(),
                                      b.pool->bitsOf(out), 3 * b.width, b.width, b.height);
    if (ret != 0) {
        qWarning() << "libyuv::I420ToRAW failed, ret:" << ret;
        return RgbFrame();
    }
    return out;
}

bool VideoFrameObserver::onLocalVideoFrame(const rtc::RTCVideoFrame &frame)
{
    RgbFrame out = convert(0, frame);
    if (!out.isNull())
        emit sigLocalVideo(out, 0);
    return true;
}

bool VideoFrameObserver::onRemoteVideoFrame(unsigned int uid, const rtc::RTCVideoFrame &frame)
{
    RgbFrame out = convert(uid, frame);
    if (!out.isNull())
        emit sigRemoteVideo(out, int(uid));
    return true;
}

quint64 VideoFrameObserver::droppedFrames() const
{
    QMutexLocker lock(&m_mutex);
    quint64 total = 0;
    for (const auto &entry : m_buffers)
        total += entry.second->pool->dropped();
    return total;
}

QSize VideoFrameObserver::bufferSize(unsigned int uid) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_buffers.find(uid);
    return it == m_buffers.end() ? QSize(0, 0) : QSize(it->second->width, it->second->height);
}

bool AudioFrameObserver::onMixedAudioFrame(rtc::RTCAudioFrame &frame)
{
    QMutexLocker lock(&m_mutex);
    const qint64 bytes = qint64(frame.samples) * frame.bytesPerSample * frame.channels;
    if (!frame.buffer || bytes <= 0 || bytes > (1 << 24))
        return true;
    const QByteArray copy(static_cast<const char *>(frame.buffer), int(bytes));
    emit sigMixAudio(copy, int(bytes));
    return true;
}
