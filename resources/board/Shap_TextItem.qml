// A read-only text panel scrolled by contentY (kept with the shapes; the
// board does not load it).
import QtQuick 2.0
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

Rectangle {
    id: root
    property point m_pt1: Qt.point(0, 0)
    property point m_pt2: Qt.point(110, 110)
    property int key: 0
    property int m_pwidth: 2
    property string m_color: "#000000"
    property string m_commtext: ""
    property int m_fontsize: 16
    property int contentY: 0
    color: "transparent"

    Rectangle {
        x: root.m_pt1.x
        y: root.m_pt1.y
        width: root.m_pt2.x - root.m_pt1.x
        height: root.m_pt2.y - root.m_pt1.y
        color: "transparent"
        TextArea {
            objectName: "QQuickTextInput"
            anchors.fill: parent
            readOnly: true
            textFormat: TextEdit.PlainText
            font.family: "Microsoft Yahei"
            font.pointSize: Math.max(1, root.m_fontsize)
            text: root.m_commtext
            flickableItem.contentY: root.contentY
            flickableItem.interactive: false
            style: TextAreaStyle {
                textColor: root.m_color
                backgroundColor: "transparent"
                transientScrollBars: true
                handle: Rectangle { implicitWidth: 4; implicitHeight: 13; color: "grey"; opacity: 0.5 }
            }
        }
    }
}
