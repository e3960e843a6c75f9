// A triangle through m_pt1, m_pt2 and m_pt3.
import QtQuick 2.0
import QtQuick.Shapes 1.0
import "ShapeCommon.js" as Common

Shape {
    id: root
    property int hw: 8
    property int hh: 8
    property point m_pt1: Qt.point(0, 0)
    property point m_pt2: Qt.point(0, 0)
    property point m_pt3: Qt.point(0, 0)
    property point m_pt1_old: Qt.point(0, 0)
    property point m_pt2_old: Qt.point(0, 0)
    property point m_pt3_old: Qt.point(0, 0)
    property point pt1: Qt.point(0, 0)
    property point pt2: Qt.point(0, 0)
    property point pt3: Qt.point(0, 0)
    onPt1Changed: m_pt1 = pt1
    onPt2Changed: m_pt2 = pt2
    onPt3Changed: m_pt3 = pt3
    property int key: 0
    property int m_pwidth: 2
    property string m_color: "#ff0000"
    property bool m_anchorShow: true
    property bool m_canMove: true
    property var m_mainhelper: null
    property string m_graphType: "triangle"
    property int m_graphId: 6
    property bool mouseEnable: false
    property string roletype: "stu"
    enabled: mouseEnable

    ShapePath {
        strokeColor: root.m_color; strokeWidth: root.m_pwidth; fillColor: "transparent"
        capStyle: ShapePath.RoundCap; joinStyle: ShapePath.BevelJoin
        startX: root.m_pt1.x; startY: root.m_pt1.y
        PathLine { x: root.m_pt2.x; y: root.m_pt2.y }
        PathLine { x: root.m_pt3.x; y: root.m_pt3.y }
        PathLine { x: root.m_pt1.x; y: root.m_pt1.y }
    }

    function updatePt1(pt) { m_pt1 = pt; }
    function updatePt2(pt) { m_pt2 = pt; }
    function updatePt3(pt) { m_pt3 = pt; }
    function updatePenWidth(wd) { m_pwidth = wd; }
    function updatePenColor(color) { m_color = color; }
    function updateAnchor(show) { m_anchorShow = show; }
    function updateSeletedStatus(seleted) { m_anchorShow = seleted; }
    function updateMainhelper(helper) { m_mainhelper = helper; }
    function updateGraphType(type) { m_graphType = type; }
    function keepOld() { m_pt1_old = m_pt1; m_pt2_old = m_pt2; m_pt3_old = m_pt3; }
    function updateItemData() {
        var o = { "id": key, "actionType": 3, "graphicsType": m_graphId, "penWidth": m_pwidth, "color": m_color,
                  "points_old": Common.pointsText([m_pt1_old, m_pt2_old, m_pt3_old]),
                  "points": Common.pointsText([m_pt1, m_pt2, m_pt3]) };
        if (m_mainhelper)
            m_mainhelper.updateItem(JSON.stringify(o));
    }
    function released() {
        if (!Common.samePoint(m_pt1, m_pt1_old) || !Common.samePoint(m_pt2, m_pt2_old)
                || !Common.samePoint(m_pt3, m_pt3_old))
            updateItemData();
    }

    Rectangle {
        id: body
        x: Math.min(root.m_pt1.x, root.m_pt2.x, root.m_pt3.x)
        y: Math.min(root.m_pt1.y, root.m_pt2.y, root.m_pt3.y)
        width: Math.max(root.m_pt1.x, root.m_pt2.x, root.m_pt3.x) - x
        height: Math.max(root.m_pt1.y, root.m_pt2.y, root.m_pt3.y) - y
        color: "transparent"
        property point pressPoint: Qt.point(0, 0)
        MouseArea {
            anchors.fill: parent
            enabled: root.roletype === "stu"
            cursorShape: Qt.DragMoveCursor
            onPressed: {
                body.pressPoint = mapToItem(root.parent, mouse.x, mouse.y);
                root.keepOld();
                if (root.m_graphType === "seleted" && root.m_mainhelper) {
                    root.m_mainhelper.unSeletedAllItems();
                    root.m_anchorShow = true;
                    root.m_mainhelper.currSelectedItem(root);
                }
            }
            function shiftTo(mouse) {
                var p = mapToItem(root.parent, mouse.x, mouse.y);
                var dx = p.x - body.pressPoint.x, dy = p.y - body.pressPoint.y;
                root.m_pt1 = Common.shifted(root.m_pt1_old, dx, dy);
                root.m_pt2 = Common.shifted(root.m_pt2_old, dx, dy);
                root.m_pt3 = Common.shifted(root.m_pt3_old, dx, dy);
            }
            onPositionChanged: if (root.m_canMove) shiftTo(mouse)
            onReleased: {
                if (root.m_canMove)
                    shiftTo(mouse);
                root.released();
            }
        }
    }

    Repeater {
        model: 3
        ShapeHandle {
            target: root
            width: root.hw; height: root.hh
            property point at: index === 0 ? root.m_pt1 : index === 1 ? root.m_pt2 : root.m_pt3
            x: at.x - root.hw / 2; y: at.y - root.hh / 2
            visible: root.m_anchorShow
            onPressedAt: root.keepOld()
            onMovedBy: {
                if (index === 0) root.m_pt1 = p;
                else if (index === 1) root.m_pt2 = p;
                else root.m_pt3 = p;
            }
            onReleasedAt: root.released()
        }
    }
}
