import QtQuick 2.0
import GLGraphics 1.0

Item {
    id: headVideo
    objectName: "headVideo"
    width: 320
    height: 240

    VideoImageItem {
        id: video
        objectName: "video"
        width: parent.width
        height: parent.height
    }
}
