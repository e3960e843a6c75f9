// A text box over the bounding box of m_pt1 and m_pt2. The text is always
// plain (markup is shown as it is) and at most 1000 characters; the box
// grows with its text up to the board's right edge.
import QtQuick 2.0
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import GLGraphics 1.0

Rectangle {
    id: root
    property int hw: 6
    property int hh: 6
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
    property string m_graphType: "txt"
    property int m_graphId: 11
    property bool mouseEnable: false
    property string roletype: "stu"
    property int m_fontsize: 16
    property int m_pptwidth: 0
    property int m_pptheight: 0
    property int m_textwidth: 0
    property int m_textheight: 0
    property bool m_hidetxtBorder: true
    property string m_commtext: ""
    property string m_text: textArea.text
    property bool textstatus: true
    property int contentY: 0
    readonly property int maxChars: 1000
    enabled: mouseEnable
    color: "transparent"

    FontHelp { id: fonthelp }

    function layoutFromPoints() {
        x = Math.min(m_pt1.x, m_pt2.x);
        y = Math.min(m_pt1.y, m_pt2.y);
        width = Math.max(Math.abs(m_pt2.x - m_pt1.x), width);
        height = Math.max(Math.abs(m_pt2.y - m_pt1.y), height);
    }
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
    function updatefontsize(fontsize) { m_fontsize = fontsize; }
    function setwidth() {
        width = fonthelp.getTextWidth(textArea.font.family, m_fontsize, "文");
        height = fonthelp.getTextHeight(textArea.font.family, m_fontsize, "文") + 5;
    }
    function setpptwidth(iWidth, iHeight) { m_pptwidth = iWidth; m_pptheight = iHeight; }
    function setinputFoucs() {
        if (roletype === "stu") {
            textArea.forceActiveFocus();
            textstatus = false;
        } else {
            textArea.focus = false;
            textstatus = true;
        }
    }
    function settest(t) { setinputFoucs(); }
    // Text boxes log their state but never report it.
    function updateItemData() {
        var o = { "id": key, "actionType": 3, "graphicsType": m_graphId, "penWidth": m_pwidth, "color": m_color,
                  "points_old": "", "points": "", "text": m_text, "fontsize": m_fontsize, "contentY": contentY };
        console.log("text box", key, JSON.stringify(o).length, "bytes");
    }
    function fitToText() {
        var r = fonthelp.getRectByText(textArea.font.family, textArea.font.pointSize, textArea.text, root.x,
                                       m_pptwidth);
        width = r[0];
        height = r[1];
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        color: "transparent"
        border.color: root.m_hidetxtBorder ? "#BBBBBB" : "transparent"
        border.width: 1

        TextArea {
            id: textArea
            objectName: "QQuickTextInput"
            anchors.fill: parent
            font.family: "Microsoft Yahei"
            font.pointSize: Math.max(1, root.m_fontsize)
            wrapMode: TextEdit.WrapAnywhere
            horizontalAlignment: TextEdit.AlignLeft
            verticalAlignment: TextEdit.AlignTop
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            focus: true
            activeFocusOnPress: true
            text: root.m_commtext.length > root.maxChars ? root.m_commtext.substring(0, root.maxChars)
                                                          : root.m_commtext
            onTextChanged: {
                if (text.length > root.maxChars) {
                    text = text.substring(0, root.maxChars);
                    cursorPosition = root.maxChars;
                }
                root.fitToText();
            }
            onFontChanged: root.fitToText()
            flickableItem.onContentYChanged: root.fitToText()
            style: TextAreaStyle {
                textColor: root.m_color
                selectionColor: "steelblue"
                selectedTextColor: "#eee"
                backgroundColor: "transparent"
                padding { left: 0; right: 0; top: 0; bottom: 0 }
                corner: Item {}
                incrementControl: Item {}
                decrementControl: Item {}
                transientScrollBars: root.textstatus
                frame: Rectangle { color: "transparent" }
                scrollBarBackground: Item { implicitWidth: 8; implicitHeight: 8 }
                handle: Item {
                    implicitWidth: 6
                    implicitHeight: 13
                    Rectangle {
                        color: "#C9C7CD"
                        radius: 2
                        anchors.fill: parent
                        anchors.topMargin: 4
                        anchors.bottomMargin: 4
                    }
                }
            }
        }
    }
}
