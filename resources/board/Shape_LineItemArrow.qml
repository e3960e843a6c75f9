// An arrow: the shaft m_pt1 -> m_pt2 and two barbs from the tip to m_pt3 and
// m_pt4, which the native helper computes.
import QtQuick 2.0
import QtQuick.Shapes 1.0
import GLGraphics 1.0
import "ShapeCommon.js" as Common

Shape {
    id: root
    property int hw: 8
    property int hh: 8
    property point m_pt1
    property point m_pt2
    property point m_pt3
    property point m_pt4
    property point m_pt1_old: Qt.point(0, 0)
    property point m_pt2_old: Qt.point(0, 0)
    property point m_pt3_old: Qt.point(0, 0)
    property point m_pt4_old: Qt.point(0, 0)
    property point pt1: Qt.point(0, 0)
    property point pt2: Qt.point(0, 0)
    property point pt3: Qt.point(0, 0)
    property point pt4: Qt.point(0, 0)
    onPt1Changed: m_pt1 = pt1
    onPt2Changed: m_pt2 = pt2
    onPt3Changed: m_pt3 = pt3
    onPt4Changed: m_pt4 = pt4
    property int key: 0
    property int m_pwidth: 2
    property string m_color: "#ff0000"
    property bool m_anchorShow: true
    property bool m_canMove: true
    property var m_mainhelper: null
    property string m_graphType: "arrowline"
    property int m_graphId: 4
    property bool mouseEnable: false
    property string roletype: "stu"
    enabled: mouseEnable

    LineItemArrow {
        id: arrowHelper
        function updateArrowLinePoints(x3, y3, x4, y4) {
            root.m_pt3 = Qt.point(x3, y3);
            root.m_pt4 = Qt.point(x4, y4);
        }
    }

    ShapePath {
        strokeColor: root.m_color; strokeWidth: root.m_pwidth; fillColor: "transparent"
        capStyle: ShapePath.RoundCap; joinStyle: ShapePath.BevelJoin
        startX: root.m_pt1.x; startY: root.m_pt1.y
        PathLine { x: root.m_pt2.x; y: root.m_pt2.y }
    }
    ShapePath {
        strokeColor: root.m_color; strokeWidth: root.m_pwidth; fillColor: "transparent"
        capStyle: ShapePath.RoundCap; joinStyle: ShapePath.BevelJoin
        startX: root.m_pt2.x; startY: root.m_pt2.y
        PathLine { x: root.m_pt3.x; y: root.m_pt3.y }
    }
    ShapePath {
        strokeColor: root.m_color; strokeWidth: root.m_pwidth; fillColor: "transparent"
        capStyle: ShapePath.RoundCap; joinStyle: ShapePath.BevelJoin
        startX: root.m_pt2.x; startY: root.m_pt2.y
        PathLine { x: root.m_pt4.x; y: root.m_pt4.y }
    }

    function updatePt1(pt) { m_pt1 = pt; }
    function updatePt2(pt) { m_pt2 = pt; }
    function updatePt3(pt) { m_pt3 = pt; }
    function updatePt4(pt) { m_pt4 = pt; }
    function updatePenWidth(wd) { m_pwidth = wd; }
    function updatePenColor(color) { m_color = color; }
    function updateAnchor(show) { m_anchorShow = show; }
    function updateSeletedStatus(seleted) { m_anchorShow = seleted; }
    function updateMainhelper(helper) { m_mainhelper = helper; }
    function updateGraphType(type) { m_graphType = type; }
    // A click without a drag has no head: the handles go.
    function updateArrowPoints() {
        if (Common.samePoint(m_pt3, m_pt1) && Common.samePoint(m_pt4, m_pt2)) {
            updateAnchor(false);
            return;
        }
        arrowHelper.calcArrowPoints(m_pt1.x, m_pt1.y, m_pt2.x, m_pt2.y);
    }
    function keepOld() { m_pt1_old = m_pt1; m_pt2_old = m_pt2; m_pt3_old = m_pt3; m_pt4_old = m_pt4; }
    function updateItemData() {
        var o = { "id": key, "actionType": 3, "graphicsType": m_graphId, "penWidth": m_pwidth, "color": m_color,
                  "points": Common.pointsText([m_pt1, m_pt2]) };
        o.points_old = Common.pointsText([m_pt1_old, m_pt2_old, m_pt3_old, m_pt4_old]);
        if (m_mainhelper)
            m_mainhelper.updateItem(JSON.stringify(o));
    }

    Rectangle {
        id: body
        x: Math.min(root.m_pt1.x, root.m_pt2.x)
        y: Math.min(root.m_pt1.y, root.m_pt2.y)
        width: Math.max(Math.abs(root.m_pt2.x - root.m_pt1.x), root.hw)
        height: Math.max(Math.abs(root.m_pt2.y - root.m_pt1.y), root.hh)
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
                root.updateArrowPoints();
            }
            onPositionChanged: if (root.m_canMove) shiftTo(mouse)
            onReleased: {
                if (root.m_canMove)
                    shiftTo(mouse);
                root.updateItemData();
            }
        }
    }

    ShapeHandle {
        target: root
        width: root.hw; height: root.hh
        x: root.m_pt1.x - root.hw / 2; y: root.m_pt1.y - root.hh / 2
        visible: root.m_anchorShow
        onPressedAt: root.keepOld()
        onMovedBy: root.m_pt1 = p
        onReleasedAt: root.updateItemData()
    }
    ShapeHandle {
        target: root
        width: root.hw; height: root.hh
        x: root.m_pt2.x - root.hw / 2; y: root.m_pt2.y - root.hh / 2
        visible: root.m_anchorShow
        onPressedAt: root.keepOld()
        onMovedBy: { root.m_pt2 = p; root.updateArrowPoints(); }
        onReleasedAt: root.updateItemData()
    }
}
