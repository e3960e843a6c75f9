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
    ShapePath {
        strokeColor: m_color; strokeWidth: m_pwidth; fillColor: "transparent"; joinStyle: ShapePath.RoundJoin
        startX: m_pt1.x; startY: m_pt1.y
        PathLine { x: m_pt2.x; y: m_pt2.y }
        PathLine { x: m_pt3.x; y: m_pt3.y }
        PathLine { x: m_pt1.x; y: m_pt1.y }
    }
}
