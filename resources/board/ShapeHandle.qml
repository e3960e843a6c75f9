// A grab handle of a shape: a small white square with a grey border that
// reports the pointer's movement since the press, in the coordinates of
// the shape's parent.
import QtQuick 2.0

Rectangle {
    id: handle
    property var target: null
    property int cursor: Qt.SizeAllCursor
    property point pressPoint: Qt.point(0, 0)
    signal pressedAt(point p)
    signal movedBy(real dx, real dy, point p)
    signal releasedAt(point p)

    color: "white"
    border.width: 1
    border.color: "#8F8F8F"

    MouseArea {
        anchors.fill: parent
        cursorShape: handle.cursor
        function boardPoint(mouse) {
            return handle.mapToItem(handle.target.parent, mouse.x, mouse.y);
        }
        onPressed: {
            handle.pressPoint = boardPoint(mouse);
            handle.pressedAt(handle.pressPoint);
        }
        onPositionChanged: {
            var p = boardPoint(mouse);
            handle.movedBy(p.x - handle.pressPoint.x, p.y - handle.pressPoint.y, p);
        }
        onReleased: handle.releasedAt(boardPoint(mouse))
    }
}
