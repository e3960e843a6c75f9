// The eight grab handles of a box-shaped item (rectangle, ellipse, picture):
// corners and edge midpoints of the target's frame. Dragging changes the
// target's x, y, width and height; `pressed` and `released` let the item keep
// its old state and report.
import QtQuick 2.0

Item {
    id: handles
    property Item target: null
    property int hw: 8
    property int hh: 8
    property real x0: 0
    property real y0: 0
    property real w0: 0
    property real h0: 0
    signal pressed()
    signal released()
    anchors.fill: parent

    // [place x (0, 0.5, 1), place y, width sign, height sign, x follows, y follows, cursor]
    readonly property var layout: [
        [0, 0, -1, -1, true, true, Qt.SizeFDiagCursor],
        [0.5, 0, 0, -1, false, true, Qt.SizeVerCursor],
        [1, 0, 1, -1, false, true, Qt.SizeBDiagCursor],
        [0, 0.5, -1, 0, true, false, Qt.SizeHorCursor],
        [1, 0.5, 1, 0, false, false, Qt.SizeHorCursor],
        [0, 1, -1, 1, true, false, Qt.SizeBDiagCursor],
        [0.5, 1, 0, 1, false, false, Qt.SizeVerCursor],
        [1, 1, 1, 1, false, false, Qt.SizeFDiagCursor]
    ]

    Repeater {
        model: 8
        ShapeHandle {
            objectName: "h" + (index + 1)
            property var grip: handles.layout[index]
            target: handles.target
            width: handles.hw; height: handles.hh
            x: grip[0] * handles.width - handles.hw / 2
            y: grip[1] * handles.height - handles.hh / 2
            cursor: grip[6]
            onPressedAt: {
                var t = handles.target;
                handles.x0 = t.x; handles.y0 = t.y; handles.w0 = t.width; handles.h0 = t.height;
                handles.pressed();
            }
            onMovedBy: {
                var t = handles.target;
                if (grip[4]) t.x = handles.x0 + dx;
                if (grip[5]) t.y = handles.y0 + dy;
                if (grip[2] !== 0) t.width = Math.abs(handles.w0 + grip[2] * dx);
                if (grip[3] !== 0) t.height = Math.abs(handles.h0 + grip[3] * dy);
            }
            onReleasedAt: handles.released()
        }
    }
}
