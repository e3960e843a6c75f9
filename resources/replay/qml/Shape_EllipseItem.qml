import QtQuick 2.12
import QtQuick.Shapes 1.12

Shape {
    property int key: 0
    property int m_pwidth: 1
    property color m_color: "black"
    property point m_pt1
    property point m_pt2
    property point m_pt3
    property point m_pt4
    // The box is centred on m_pt1; m_pt2 is one of its corners.
    readonly property real rx: Math.abs(m_pt1.x - m_pt2.x)
    readonly property real ry: Math.abs(m_pt1.y - m_pt2.y)
    ShapePath {
        strokeColor: m_color; strokeWidth: m_pwidth; fillColor: "transparent"
        startX: m_pt1.x - rx; startY: m_pt1.y
        PathArc { x: m_pt1.x + rx; y: m_pt1.y; radiusX: rx; radiusY: ry }
        PathArc { x: m_pt1.x - rx; y: m_pt1.y; radiusX: rx; radiusY: ry }
    }
}
