#pragma once
// Records of the media library: devices, camera capabilities and the RTMP
// publisher's server and statistics. Passed by value; the callers touch only
// the fields they name.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstring>

namespace zor {
namespace capture {

// How a camera is opened (setting.ini [CameraOption] openType). All three
// reach the camera through the same Linux back end here.
enum CameraCaptureType { CAMERA_QT = 1, CAMERA_MF = 2, CAMERA_VI = 4 };
enum MicType { MIC_DEFAULT = 1 };

// One capture format of a camera, a fixed 144-byte record: width (bytes 0-3),
// height (4-7), frame rate (8-15), capture type (136-139); the other bytes
// are reserved and zero.
struct CameraCapability {
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    unsigned char reserved[120] = {};
    int captureType = 0;
    unsigned char tail[4] = {};
};
static_assert(sizeof(CameraCapability) == 144, "a capability record is 144 bytes");

struct CameraInfo {
    int index = -1;
    QString name;  // shown to the user
    QString id;    // identifies the device
    QList<CameraCapability> capabilities;
};

// What CameraCapture::start opens: a camera and one of its capabilities.
struct DesireCameraInfo {
    int index = -1;
    QString name;
    CameraCapability capability;
};

struct AudioDeviceInfo {
    QString name;
    int id = -1;
};

}  // namespace capture

namespace player {

struct SpeakerDeviceInfo {
    bool isDefault = false;
    int index = -1;
    QString name;
    QString id;
    int channels = 0;
    int sampleRate = 0;
    int volume = 0;
    bool muted = false;
    bool available = true;
};

}  // namespace player

namespace publish {

struct UserDataPair {
    QString key;
    QVariant value;
};

// One upload line: seven texts. The sixth and seventh, joined by a blank,
// name the line to the user; the seventh is the stream node.
struct RtmpServerPair {
    QString s1, s2, s3, s4, s5, s6, s7;
    bool operator==(const RtmpServerPair &o) const
    {
        return s1 == o.s1 && s2 == o.s2 && s3 == o.s3 && s4 == o.s4 && s5 == o.s5 && s6 == o.s6 && s7 == o.s7;
    }
};

// Publisher statistics; state 1 means a network exception.
struct RtmpStatInfo {
    qint32 state = 0;
    qint32 uploadKbps = 0;
    qint32 lostPercent = 0;
};

}  // namespace publish
}  // namespace zor

Q_DECLARE_METATYPE(zor::capture::CameraInfo)
Q_DECLARE_METATYPE(zor::capture::AudioDeviceInfo)
Q_DECLARE_METATYPE(zor::player::SpeakerDeviceInfo)
Q_DECLARE_METATYPE(zor::publish::RtmpServerPair)
Q_DECLARE_METATYPE(zor::publish::RtmpStatInfo)
