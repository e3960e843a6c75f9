// A rectangle over the bounding box of m_pt1 and m_pt2. pt1 and pt2 are the
// drawn corners; getPoint1/getPoint2 report the frame's corners.
import QtQuick 2.0
import "ShapeCommon.js" as Common

Rectangle {
    id: root
    property int hw: 8
    property int hh: 8
    property point m_pt1: Qt.point(0, 0)
    property point m_pt2: Qt.point(0, 0)
    property point m_pt1_old: Qt.point(0, 0)
    property point m_pt2_old: Qt.point(0, 0)
    property point pt1: Qt.point(0, 0)
    property point pt2: Qt.point(0, 0)
    property bool syncing: false
    onPt1Changed: if (!syncing) m_pt1 = pt1
    onPt2Changed: if (!syncing) m_pt2 = pt2
    onM_pt1Changed: if (!syncing) layoutFromPoints()
    onM_pt2Changed: if (!syncing) layoutFromPoints()
    property int key: 0
    property int m_pwidth: 2
    property string m_color: "#ff0000"
    property bool m_anchorShow: true
    property bool m_canMove: true
    property var m_mainhelper: null
    property string m_graphType: "rect"
    property int m_graphId: 7
    property bool mouseEnable: false
    property string roletype: "stu"
    enabled: mouseEnable
    color: "transparent"

    function layoutFromPoints() {
        x = Math.min(m_pt1.x, m_pt2.x);
        y = Math.min(m_pt1.y, m_pt2.y);
        width = Math.abs(m_pt2.x - m_pt1.x);
        height = Math.abs(m_pt2.y - m_pt1.y);
    }
    // The points follow the frame after a move or resize.
    function syncPoints() {
        syncing = true;
        m_pt1 = Qt.point(x, y);
        m_pt2 = Qt.point(x + width, y + height);
        pt1 = m_pt1;
        pt2 = m_pt2;
        syncing = false;
    }
    function getPoint1() { syncPoints(); return pt1; }
    function getPoint2() { syncPoints(); return pt2; }
    function updatePt1(pt) { m_pt1 = pt; }
    function updatePt2(pt) { m_pt2 = pt; getPoint1(); getPoint2(); }
    function updatePenWidth(wd) { m_pwidth = wd; }
    function updatePenColor(color) { m_color = color; }
    function updateAnchor(show) { m_anchorShow = show; }
    function updateSeletedStatus(seleted) { m_anchorShow = seleted; }
    function updateMainhelper(helper) { m_mainhelper = helper; }
    function updateGraphType(type) { m_graphType = type; }
    function keepOld() { m_pt1_old = getPoint1(); m_pt2_old = getPoint2(); }
    function released() {
        var p1 = getPoint1(), p2 = getPoint2();
        if (Common.samePoint(p1, m_pt1_old) && Common.samePoint(p2, m_pt2_old))
            return;
        var o = { "id": key, "actionType": 3, "graphicsType": m_graphId, "penWidth": m_pwidth, "color": m_color,
                  "points_old": Common.pointsText([m_pt1_old, m_pt2_old]), "points": Common.pointsText([p1, p2]) };
        if (m_mainhelper)
            m_mainhelper.updateItem(JSON.stringify(o));
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        color: "transparent"
        border.color: root.m_color
        border.width: root.m_pwidth
    }

    MouseArea {
        id: body
        anchors.fill: parent
        enabled: root.roletype === "stu"
        property point grab: Qt.point(0, 0)
        onPressed: {
            grab = Qt.point(mouse.x, mouse.y);
            root.keepOld();
            if (root.m_graphType === "seleted" && root.m_mainhelper) {
                root.m_mainhelper.unSeletedAllItems();
                root.m_anchorShow = true;
                root.m_mainhelper.currSelectedItem(root);
            }
        }
        onPositionChanged: {
            if (!root.m_canMove)
                return;
            var p = mapToItem(root.parent, mouse.x, mouse.y);
            root.x = p.x - grab.x;
            root.y = p.y - grab.y;
        }
        onReleased: root.released()
    }

    BoxHandles {
        target: root
        hw: root.hw; hh: root.hh
        visible: root.m_anchorShow
        onPressed: root.keepOld()
        onReleased: root.released()
    }
}
