import QtQuick 2.0
import GLGraphics 1.0

Item {
    id: headVideo
    width: 320
    height: 240
    Image {
        id: bgImg
        source: "qrc:/media/teacherCloseCamera.png"
        anchors.fill: parent
        z: 10
    }
    VideoImageItem {
        id: video
        objectName: "video"
        width: headVideo.width
        height: headVideo.height
        z: 11
    }
}
