// An ellipse centred on m_pt1 whose bounding box has a corner at m_pt2.
// getPoint1 reports the centre, getPoint2 the frame's top-left corner.
import QtQuick 2.0
import QtQuick.Shapes 1.0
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
    property real old_x: 0
    property real old_y: 0
    property real old_width: 0
    property real old_height: 0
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
    property string m_graphType: "ellipse"
    property int m_graphId: 8
    property bool mouseEnable: false
    property string roletype: "stu"
    enabled: mouseEnable
    color: "transparent"

    function layoutFromPoints() {
        var ax = Math.abs(m_pt2.x - m_pt1.x), ay = Math.abs(m_pt2.y - m_pt1.y);
        x = m_pt1.x - ax;
        y = m_pt1.y - ay;
        width = 2 * ax;
        height = 2 * ay;
    }
    function syncPoints() {
        syncing = true;
        m_pt1 = Qt.point(x + width / 2, y + height / 2);
        m_pt2 = Qt.point(x, y);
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
    function keepOld() {
        m_pt1_old = getPoint1(); m_pt2_old = getPoint2();
        old_x = x; old_y = y; old_width = width; old_height = height;
    }
    function released() {
        if (x === old_x && y === old_y && width === old_width && height === old_height)
            return;
        var o = { "id": key, "actionType": 3, "graphicsType": m_graphId, "penWidth": m_pwidth, "color": m_color,
                  "points_old": Common.pointsText([m_pt1_old, m_pt2_old]),
                  "points": Common.pointsText([getPoint1(), getPoint2()]) };
        if (m_mainhelper)
            m_mainhelper.updateItem(JSON.stringify(o));
    }

    Item {
        id: frame
        anchors.fill: parent
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: root.m_color; strokeWidth: root.m_pwidth; fillColor: "transparent"
                capStyle: ShapePath.RoundCap; joinStyle: ShapePath.BevelJoin
                startX: frame.width / 2; startY: 5
                PathArc {
                    x: frame.width / 2; y: frame.height - 5
                    radiusX: Math.abs(frame.width / 2 - 5); radiusY: Math.abs(frame.height / 2 - 5)
                    useLargeArc: true; direction: PathArc.Counterclockwise
                }
                PathArc {
                    x: frame.width / 2; y: 5
                    radiusX: Math.abs(frame.width / 2 - 5); radiusY: Math.abs(frame.height / 2 - 5)
                    useLargeArc: true; direction: PathArc.Counterclockwise
                }
            }
        }
        Rectangle {
            width: 4; height: 4; radius: 2
            color: root.m_color
            x: frame.width / 2 - 2; y: frame.height / 2 - 2
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: "#8F8F8F"
            visible: root.m_anchorShow
        }
    }

    MouseArea {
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
