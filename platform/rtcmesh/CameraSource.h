#pragma once
// The own camera through Qt Multimedia, delivering I420 frames on the thread
// that created it. Made only when a camera exists.

#include "RtcEngine.h"

#include <QAbstractVideoSurface>
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class QCamera;

namespace rtc::sim {

class CameraSource : public QAbstractVideoSurface {
    Q_OBJECT
public:
    using Sink = std::function<void(const RTCVideoFrame &)>;
    // Null when no camera is present (or `id` names none).
    static std::unique_ptr<CameraSource> open(const QByteArray &id, Sink sink);
    ~CameraSource() override;

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type) const override;
    bool present(const QVideoFrame &frame) override;
    QString description() const { return m_description; }

private:
    CameraSource() = default;

    QCamera *m_camera = nullptr;
    Sink m_sink;
    QString m_description;
    std::vector<uint8_t> m_i420;
};

}  // namespace rtc::sim
