// The board scene under the pen layers of the board view: the default
// picture, the frame and the courseware image at the bottom, and the
// flickable whose content scrolls with the courseware page and holds the
// board helper. The courseware web view, the mouse layer for shapes and the
// helper's functions are added with the courseware and the shape tools.
import QtQuick 2.0
import GLGraphics 1.0

Item {
    id: root
    width: 960
    height: 720
    antialiasing: true
    layer.samples: 8

    property int content_x: 0
    property int content_y: 0
    property var graphType: ["pen", "seleted", "line", "arrowline", "triangle", "rect", "ellipse", "dash", "txt", "insertImage"]
    property Item tempItem: null
    property point startPoint: Qt.point(0, 0)
    property int m_pwidth: 2
    property int m_ppptwidth: 0
    property int m_ppptheight: 0
    property string m_color: "#4A82F7"
    property int m_fontsize: 16
    property int webcash: 0

    Image {
        id: bgImg
        anchors.fill: parent
        source: "qrc:/res/default.png"
        z: 9
    }

    BorderImage {
        anchors.fill: parent
        anchors.leftMargin: -6
        anchors.topMargin: -6
        anchors.rightMargin: -8
        anchors.bottomMargin: -8
        source: "qrc:/res/shadow_big.png"
        border { left: 10; top: 10; right: 10; bottom: 10 }
        smooth: true
        z: 9
    }

    VideoImageItem {
        id: pptVideo
        objectName: "pptVideo"
        width: parent.width
        height: parent.height
        z: 9
    }

    Flickable {
        id: flickable
        objectName: "flickableObj"
        anchors.fill: parent
        contentX: root.content_x
        contentY: root.content_y
        interactive: false
        z: 11
        property string cousrFileType: ""

        MainHelper {
            id: drawHelper
            objectName: "mainHelper"
        }
    }
}
