#include "CameraCapture.h"

#include "DeviceBackend.h"

#include <QDebug>

namespace zor {
namespace capture {

CameraCapture::CameraCapture(QObject *parent, int type) : QObject(parent), m_type(type) {}

CameraCapture::~CameraCapture() { stop(); }

QList<CameraInfo> CameraCapture::getCamerasInfo() { return media::deviceBackend()->cameras(); }

bool CameraCapture::start(const DesireCameraInfo &info)
{
    stop();
    auto backend = media::deviceBackend();
    for (const CameraInfo &camera : backend->cameras()) {
        if (camera.index != info.index)
            continue;
        m_feed = backend->openCamera(camera, info.capability);
        if (!m_feed) {
            qWarning() << "[media] camera could not be opened:" << camera.name;
            return false;
        }
        connect(m_feed.get(), &media::VideoFeed::frame, this, &CameraCapture::onFrame);
        qInfo() << "[media] camera started:" << camera.name << info.capability.width << "x"
                << info.capability.height << "@" << info.capability.frameRate;
        return true;
    }
    qWarning() << "[media] no camera with index" << info.index;
    return false;
}

void CameraCapture::stop() { m_feed.reset(); }

void CameraCapture::onFrame(const QImage &picture)
{
    if (picture.isNull())
        return;
    if (m_vertical || m_horizontal)
        emit imageAvailable(picture.mirrored(m_horizontal, m_vertical));
    else
        emit imageAvailable(picture);
}

}  // namespace capture
}  // namespace zor
