// A board scene with the object names and root properties the board view
// relies on, and of the real scene's types only the board helper.
import QtQuick 2.0
import GLGraphics 1.0

Item {
    id: root
    width: 960
    height: 720
    property int content_x: 0
    property int content_y: 0
    property var graphType: ""
    property string m_color: ""
    property int m_pwidth: 2
    property int m_fontsize: 16
    property int m_ppptwidth: 0
    property int m_ppptheight: 0

    Rectangle { anchors.fill: parent; color: "#f4f1e8" }
    Item { objectName: "pptVideo"; anchors.fill: parent }
    Flickable {
        objectName: "flickableObj"
        anchors.fill: parent
        contentX: root.content_x
        contentY: root.content_y
        // The helper tells the view the scene is complete.
        MainHelper {
            objectName: "mainHelper"
            Component.onCompleted: loadCompleted()
        }
    }
}
