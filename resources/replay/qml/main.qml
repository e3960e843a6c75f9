import QtQuick 2.12
import GLGraphics 1.0

Item {
    id: root
    width: 960
    height: 720
    property int content_x: 0
    property int content_y: 0
    antialiasing: true
    layer.samples: 8

    Image {
        anchors.fill: parent
        source: "qrc:/opengl/default_ppt_4x3.png"
        z: 9
    }
    VideoImageItem {
        objectName: "pptVideo"
        anchors.fill: parent
        z: 10
    }
    Flickable {
        id: flick
        objectName: "flickableObj"
        anchors.fill: parent
        contentX: root.content_x
        contentY: root.content_y
        interactive: false
        z: 11

        MainHelper {
            id: helper
            objectName: "mainHelper"

            function make(file, props, id) {
                var c = Qt.createComponent(file)
                if (c.status !== Component.Ready) {
                    console.warn("MainHelper: component not ready", file, c.errorString())
                    return
                }
                var item = c.createObject(flick.contentItem, props)
                if (!item)
                    return
                item.z = 11
                item.key = id
                helper.insertFinished(item)
            }
            function insertLine(id, pw, color, x1, y1, x2, y2) {
                make("qrc:/qml/Shape_LineItem.qml",
                     { m_pwidth: pw, m_color: color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2) }, id)
            }
            function insertdash(id, pw, color, x1, y1, x2, y2) {
                make("qrc:/qml/Shape_DashItem.qml",
                     { m_pwidth: pw, m_color: color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2) }, id)
            }
            function insertArrowLine(id, style, x1, y1, x2, y2, x3, y3, x4, y4) {
                var s = JSON.parse(style)
                make("qrc:/qml/Shape_LineItemArrow.qml",
                     { m_pwidth: s.pw, m_color: s.color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2),
                       m_pt3: Qt.point(x3, y3), m_pt4: Qt.point(x4, y4) }, id)
            }
            function insertTrianle(id, pw, color, x1, y1, x2, y2, x3, y3) {
                make("qrc:/qml/Shape_TriangleItem.qml",
                     { m_pwidth: pw, m_color: color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2),
                       m_pt3: Qt.point(x3, y3) }, id)
            }
            function insertRect(id, pw, color, x1, y1, x2, y2) {
                make("qrc:/qml/Shape_RectItem.qml",
                     { m_pwidth: pw, m_color: color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2) }, id)
            }
            function insertText(id, pw, color, x1, y1, x2, y2, text, fontSize, border) {
                make("qrc:/qml/Shape_TxtItem.qml",
                     { m_pwidth: pw, m_color: color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2),
                       m_commtext: text, m_fontzise: fontSize }, id)
            }
            function insertEllipse(id, pw, color, x1, y1, x2, y2) {
                make("qrc:/qml/Shape_EllipseItem.qml",
                     { m_pwidth: pw, m_color: color, m_pt1: Qt.point(x1, y1), m_pt2: Qt.point(x2, y2) }, id)
            }
            Component.onCompleted: {
                width = getWidth()
                height = getHeight()
                loadCompleted()
            }
        }
    }
}
