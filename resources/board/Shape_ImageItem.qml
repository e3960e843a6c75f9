// A picture on the board between pt1 and pt2; the board helper hands the
// picture to the "insertImage" item. Pictures take no mouse on the
// student's board (mouseEnable stays false for them).
import QtQuick 2.0
import GLGraphics 1.0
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
    onPt1Changed: layoutFromPoints()
    onPt2Changed: layoutFromPoints()
    property bool isImage: true
    property string url: ""
    property int key: 0
    property int m_pwidth: 2
    property string m_color: "#ff0000"
    property bool m_anchorShow: true
    property bool m_canMove: true
    property var m_mainHelper: null
    property string m_graphType: "insertImage"
    property int m_graphId: 13
    property bool mouseEnable: false
    property int geometryX: 100
    property int geometryY: 100
    property int geometryWidth: 0
    property int geometryHeight: 0
    enabled: mouseEnable
    color: "transparent"

    function layoutFromPoints() {
        x = Math.min(pt1.x, pt2.x);
        y = Math.min(pt1.y, pt2.y);
        width = Math.abs(pt2.x - pt1.x);
        height = Math.abs(pt2.y - pt1.y);
    }
    function getPoint1() { m_pt1 = Qt.point(x, y); return m_pt1; }
    function getPoint2() { m_pt2 = Qt.point(x + width, y + height); return m_pt2; }
    function updateAnchor(show) { m_anchorShow = show; }
    function updateSeletedStatus(seleted) { m_anchorShow = seleted; }
    function updateMainhelper(helper) { m_mainHelper = helper; }
    function updateGraphType(type) { m_graphType = type; }
    function updatePenWidth(wd) { m_pwidth = wd; }
    function updatePenColor(color) { m_color = color; }
    function keepOld() { m_pt1_old = getPoint1(); m_pt2_old = getPoint2(); }
    function updateItemData() {
        var o = { "id": key, "points_old": Common.pointsText([m_pt1_old, m_pt2_old]),
                  "points": Common.pointsText([getPoint1(), getPoint2()]) };
        if (m_mainHelper)
            m_mainHelper.updateInsertImageData(JSON.stringify(o));
    }

    VideoImageItem {
        objectName: "insertImage"
        anchors.fill: parent
        z: 10
    }

    MouseArea {
        anchors.fill: parent
        property point grab: Qt.point(0, 0)
        onPressed: {
            grab = Qt.point(mouse.x, mouse.y);
            root.keepOld();
            if (root.m_graphType === "seleted" && root.m_mainHelper) {
                root.m_mainHelper.unSeletedAllItems();
                root.m_anchorShow = true;
                root.m_mainHelper.currSelectedItem(root);
            }
        }
        onPositionChanged: {
            if (!root.m_canMove)
                return;
            var p = mapToItem(root.parent, mouse.x, mouse.y);
            root.x = p.x - grab.x;
            root.y = p.y - grab.y;
        }
        onReleased: root.updateItemData()
    }

    BoxHandles {
        target: root
        z: 11
        hw: root.hw; hh: root.hh
        visible: root.m_anchorShow
        onPressed: root.keepOld()
        onReleased: root.updateItemData()
    }
}
