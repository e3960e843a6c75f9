import QtQuick 2.12

Item {
    property int key: 0
    property int m_pwidth: 1
    property color m_color: "black"
    property point m_pt1
    property point m_pt2
    property string m_commtext: ""
    property int m_fontzise: 16
    property real contentY: 0
    x: m_pt1.x
    y: m_pt1.y
    width: Math.max(1, m_pt2.x - m_pt1.x)
    height: Math.max(1, m_pt2.y - m_pt1.y)
    clip: true
    Flickable {
        anchors.fill: parent
        contentY: parent.contentY
        interactive: false
        contentHeight: label.paintedHeight
        Text {
            id: label
            width: parent.width
            text: m_commtext
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: m_color
            font.pixelSize: m_fontzise
        }
    }
}
