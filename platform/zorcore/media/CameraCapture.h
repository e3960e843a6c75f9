#pragma once
// A camera of the process's device back end (DeviceBackend.h). Pictures
// arrive as imageAvailable (RGB888), mirrored as verRotate/horRotate ask.

#include "MediaRecords.h"

#include <QImage>
#include <QObject>

#include <memory>

namespace zor {
namespace media {
class VideoFeed;
}
namespace capture {

class CameraCapture : public QObject {
    Q_OBJECT
public:
    explicit CameraCapture(QObject *parent = nullptr, int type = CAMERA_VI);
    ~CameraCapture() override;

    int captureType() const { return m_type; }
    // The cameras with their capabilities, in the back end's order.
    QList<CameraInfo> getCamerasInfo();
    // Opens the camera of that index (a running one is stopped first); false,
    // logged, when there is no such camera or it cannot be opened.
    bool start(const DesireCameraInfo &info);
    void stop();
    bool isRunning() const { return m_feed != nullptr; }

    // Mirror later pictures top to bottom / left to right.
    void verRotate(bool on) { m_vertical = on; }
    void horRotate(bool on) { m_horizontal = on; }

signals:
    void imageAvailable(const QImage &image);

private:
    void onFrame(const QImage &picture);

    int m_type;
    bool m_vertical = false;
    bool m_horizontal = false;
    std::unique_ptr<media::VideoFeed> m_feed;
};

}  // namespace capture
}  // namespace zor
