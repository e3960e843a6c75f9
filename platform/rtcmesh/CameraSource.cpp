#include "CameraSource.h"

#include <QCamera>
#include <QCameraInfo>
#include <QDebug>
#include <QMutexLocker>

#include <MultimediaLock.h>

#include <libyuv.h>

namespace rtc::sim {

std::unique_ptr<CameraSource> CameraSource::open(const QByteArray &id, Sink sink)
{
    // Runs on the engine's thread, beside the GUI thread's device lists.
    const QMutexLocker lock(&zor::media::multimediaLock());
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    if (cameras.isEmpty())
        return nullptr;
    QCameraInfo chosen = cameras.first();
    for (const QCameraInfo &info : cameras) {
        if (!id.isEmpty() && info.deviceName().toUtf8() == id)
            chosen = info;
    }
    std::unique_ptr<CameraSource> source(new CameraSource);
    source->m_sink = std::move(sink);
    source->m_description = chosen.description();
    source->m_camera = new QCamera(chosen, source.get());
    source->m_camera->setViewfinder(source.get());
    source->m_camera->start();
    return source;
}

CameraSource::~CameraSource()
{
    if (m_camera)
        m_camera->stop();
}

QList<QVideoFrame::PixelFormat> CameraSource::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_YUV420P, QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB32};
}

bool CameraSource::present(const QVideoFrame &input)
{
    // GStreamer ends a stream with an invalid frame.
    if (!input.isValid() || input.startTime() < 0)
        return true;
    QVideoFrame frame(input);
    if (!frame.map(QAbstractVideoBuffer::ReadOnly))
        return false;
    const int w = frame.width();
    const int h = frame.height();
    RTCVideoFrame out;
    out.width = w;
    out.height = h;
    if (frame.pixelFormat() == QVideoFrame::Format_YUV420P) {
        out.yStride = frame.bytesPerLine(0);
        out.uStride = frame.bytesPerLine(1);
        out.vStride = frame.bytesPerLine(2);
        out.yBuffer = frame.bits(0);
        out.uBuffer = frame.bits(1);
        out.vBuffer = frame.bits(2);
        m_sink(out);
    } else {
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        m_i420.resize(size_t(w) * h + 2 * size_t(cw) * ch);
        uint8_t *y = m_i420.data();
        uint8_t *u = y + size_t(w) * h;
        uint8_t *v = u + size_t(cw) * ch;
        // Qt's 32-bit formats are B, G, R, A in memory: libyuv's ARGB.
        if (libyuv::ARGBToI420(frame.bits(), frame.bytesPerLine(), y, w, u, cw, v, cw, w, h) == 0) {
            out.yStride = w;
            out.uStride = out.vStride = cw;
            out.yBuffer = y;
            out.uBuffer = u;
            out.vBuffer = v;
            m_sink(out);
        }
    }
    frame.unmap();
    return true;
}

}  // namespace rtc::sim
