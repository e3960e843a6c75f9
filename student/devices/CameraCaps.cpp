#include "CameraCaps.h"

#include <algorithm>

using zor::capture::CameraCapability;

bool compareCameraCaps(const CameraCapability &a, const CameraCapability &b)
{
    if (a.width != b.width)
        return a.width < b.width;
    return a.frameRate < b.frameRate;
}

CameraCapability chooseCameraCapability(QList<CameraCapability> caps, int cameraType)
{
    CameraCapability taken;
    taken.width = 320;
    taken.height = 240;
    taken.frameRate = 30.0;
    taken.captureType = cameraType;
    if (caps.size() >= 2)
        std::stable_sort(caps.begin(), caps.end(), compareCameraCaps);
    if (caps.isEmpty())
        return taken;
    taken = caps.first();
    for (const CameraCapability &c : caps) {
        if (c.width >= 320) {
            taken = c;
            break;
        }
    }
    if (taken.frameRate < 12) {
        for (const CameraCapability &c : caps) {
            if (taken.frameRate >= 12)
                break;
            if (c.width == taken.width && c.frameRate > taken.frameRate)
                taken = c;
        }
    }
    return taken;
}

int cameraTypeFor(const QString &openType)
{
    if (openType == QLatin1String("QT"))
        return zor::capture::CAMERA_QT;
    if (openType == QLatin1String("MF"))
        return zor::capture::CAMERA_MF;
    return zor::capture::CAMERA_VI;
}
