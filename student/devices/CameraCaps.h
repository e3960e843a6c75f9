#pragma once
// The capture capability the device check opens a camera with.

#include <MediaRecords.h>

#include <QString>

// Sort order of capabilities: ascending width, then ascending frame rate.
bool compareCameraCaps(const zor::capture::CameraCapability &a, const zor::capture::CameraCapability &b);

// The capability for a camera: the smallest one at least 320 wide (else the
// smallest), raised to a higher rate of the same width while below 12 fps;
// 320 x 240 at 30 of the given type when the camera lists none.
zor::capture::CameraCapability chooseCameraCapability(QList<zor::capture::CameraCapability> caps, int cameraType);

// setting.ini [CameraOption] openType: "QT" 1, "MF" 2, anything else 4.
int cameraTypeFor(const QString &openType);
