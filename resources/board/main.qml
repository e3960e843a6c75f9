// The board scene under the pen layers of the board view: the courseware web
// page, the courseware image, the default picture and the frame at the
// bottom, the mouse layer with which the student draws shapes, and the
// flickable whose content scrolls with the courseware page and holds the
// shapes, the web view's control object and the board helper.
import QtQuick 2.0
import GLGraphics 1.0
import QtWebEngine 1.8
import QtWebChannel 1.0
import JsContextEX 1.0

Item {
    id: root
    width: 960
    height: 720
    antialiasing: true
    layer.samples: 8

    property int content_x: 0
    property int content_y: 0
    property var graphType: ["pen", "seleted", "line", "arrowline", "triangle", "rect", "ellipse", "dash", "txt", "insertImage"]
    property Item tempItem: null
    property point startPoint: Qt.point(0, 0)
    property int m_pwidth: 2
    property int m_ppptwidth: 0
    property int m_ppptheight: 0
    property string m_color: "#4A82F7"
    property int m_fontsize: 16
    property int webcash: 0
    // A press whose shape could not be made: its move and release are ignored.
    property bool gestureIgnored: false
    // The content point of the last press (tests read it).
    property point lastPressPoint: Qt.point(0, 0)

    readonly property var shapeFiles: ({
        "line": "Shape_LineItem", "dash": "Shape_DashItem", "arrowline": "Shape_LineItemArrow",
        "triangle": "Shape_TriangleItem", "rect": "Shape_RectItem", "txt": "Shape_TxtItem",
        "ellipse": "Shape_EllipseItem"
    })

    // Answers of the native bridge reach the page only as data: the text
    // must be one of the bridge's two calls with a JSON object argument,
    // which is parsed and written out again before it runs.
    function runBridgeText(text) {
        var m = /^window\.(handleMessageFromNative|handleListenEventFromNative)\(([\s\S]*)\)$/.exec(String(text));
        if (!m) {
            console.warn("[QML] refused a native text that the bridge did not build");
            return false;
        }
        var payload;
        try {
            payload = JSON.parse(m[2]);
        } catch (e) {
            console.warn("[QML] refused a native text whose argument is not JSON");
            return false;
        }
        if (payload === null || typeof payload !== "object") {
            console.warn("[QML] refused a native text whose argument is not an object");
            return false;
        }
        var script = "window." + m[1] + "(" + JSON.stringify(payload) + ")";
        webEngine.runJavaScript(script, function(result) {
            console.log("[QML] SW->Script Runs", m[1], payload.callbackId);
        });
        return true;
    }

    // The mouse layer's rule, shared by the helper's and the control's copies.
    function applyMouseModel(enable) {
        if (flickable.cousrFileType === "blackboard")
            return;
        mouse.z = enable ? 9 : 11;
    }

    function setCoursewareType(type) {
        flickable.cousrFileType = type;
        pptVideo.z = (type === "blackboard") ? 11 : 9;
    }

    JsContextEX {
        id: web_bridge2
        WebChannel.id: "web_bridge"
    }

    Rectangle {
        id: webrect
        objectName: "webrect"
        anchors.fill: parent
        color: "transparent"
        z: 10

        WebEngineView {
            id: webEngine
            objectName: "webEngine"
            anchors.fill: parent
            settings.javascriptCanAccessClipboard: true
            settings.javascriptCanOpenWindows: true
            settings.javascriptEnabled: true
            settings.pluginsEnabled: true
            settings.autoLoadImages: true
            settings.accelerated2dCanvasEnabled: false
            settings.localContentCanAccessRemoteUrls: false
            url: ""
            webChannel: WebChannel {
                registeredObjects: [web_bridge2]
            }
            userScripts: [
                WebEngineScript {
                    name: "config"
                    sourceCode: webCtl.pageConfigScript
                    injectionPoint: WebEngineScript.DocumentCreation
                    worldId: WebEngineScript.MainWorld
                    runOnSubframes: false
                },
                WebEngineScript {
                    name: "js2"
                    sourceUrl: "qrc:/res/js/vkbridge"
                    injectionPoint: WebEngineScript.Deferred
                    worldId: WebEngineScript.MainWorld
                    runOnSubframes: false
                },
                WebEngineScript {
                    name: "js3"
                    sourceUrl: "qrc:/res/js/qwebchannel"
                    injectionPoint: WebEngineScript.DocumentCreation
                    worldId: WebEngineScript.MainWorld
                    runOnSubframes: false
                }
            ]

            // Capture only for pages on the allow-list; everything else,
            // geolocation included, is denied.
            onFeaturePermissionRequested: {
                var capture = feature === WebEngineView.MediaAudioCapture
                        || feature === WebEngineView.MediaVideoCapture
                        || feature === WebEngineView.MediaAudioVideoCapture;
                var granted = capture && webCtl.isCoursewareUrlAllowed(securityOrigin.toString());
                console.log("[QML] permission", feature, granted ? "granted" : "denied");
                grantFeaturePermission(securityOrigin, feature, granted);
            }
            onLoadingChanged: {
                var address = loadRequest.url.toString().split("?")[0];
                if (loadRequest.status === WebEngineView.LoadStartedStatus)
                    console.log("[QML] Load Started .....", address);
                else if (loadRequest.status === WebEngineView.LoadSucceededStatus)
                    console.log("[QML] Load Succeeded .....", address);
                else if (loadRequest.status === WebEngineView.LoadFailedStatus)
                    console.log("[QML] Load Failed .....", address, loadRequest.errorString, loadRequest.errorDomain);
            }
            onJavaScriptConsoleMessage: console.log("[QML] onJavaScriptConsoleMessage:", level, sourceID, lineNumber)
            onUrlChanged: {
                console.log("[QML] onUrlChanged : ", url.toString().split("?")[0]);
                webCtl.setPageUrl(url);
            }
            onRenderProcessTerminated: {
                console.log("[QML] Render process terminated..........", terminationStatus);
                if (root.webcash >= 10)
                    return;
                reloadTimer.start();
                root.webcash += 1;
            }
        }

        Timer {
            id: reloadTimer
            interval: 1500
            repeat: false
            running: true
            onTriggered: webEngine.reload()
        }
    }

    Image {
        id: bgImg
        anchors.fill: parent
        source: "qrc:/res/default.png"
        z: 9
    }

    BorderImage {
        anchors.fill: parent
        anchors.leftMargin: -6
        anchors.topMargin: -6
        anchors.rightMargin: -8
        anchors.bottomMargin: -8
        source: "qrc:/res/shadow_big.png"
        border { left: 10; top: 10; right: 10; bottom: 10 }
        smooth: true
        z: 9
    }

    VideoImageItem {
        id: pptVideo
        objectName: "pptVideo"
        width: parent.width
        height: parent.height
        z: 9
    }

    MouseArea {
        id: mouse
        objectName: "mouseLayer"
        anchors.fill: parent
        z: 11

        function contentPoint(mx, my) { return Qt.point(mx, my + root.content_y); }

        onPressed: {
            var p = contentPoint(mouse.x, mouse.y);
            root.lastPressPoint = p;
            root.gestureIgnored = false;
            if (root.tempItem !== null)
                root.tempItem.updateAnchor(false);
            var kind = root.graphType;
            if (kind === "seleted") {
                drawHelper.sethidetextrect();
                drawHelper.currSelectedItem();
                drawHelper.unSeletedAllItems();
                return;
            }
            var file = (typeof kind === "string") ? root.shapeFiles[kind] : undefined;
            if (file === undefined)
                return;
            var component = Qt.createComponent("qrc:/res/" + file + ".qml");
            if (component.status !== Component.Ready) {
                console.log(kind === "txt" ? "Errorloading component:" : "[QML] no shape component:",
                            file, component.errorString());
                root.gestureIgnored = true;
                return;
            }
            var item = component.createObject(flickable.contentItem);
            if (item === null) {
                root.gestureIgnored = true;
                return;
            }
            root.tempItem = item;
            item.z = 11;
            item.roletype = "stu";
            item.key = drawHelper.getItemId();
            drawHelper.insertFinished(item);
            drawHelper.clearRedoStack();
            item.updatePenWidth(root.m_pwidth);
            item.updatePenColor(root.m_color);
            if (kind === "txt") {
                item.m_fontsize = root.m_fontsize;
                item.pt1 = p; item.pt2 = p;
                item.setwidth();
                var w = (root.m_ppptwidth === 0 || root.m_ppptheight === 0) ? root.width : root.m_ppptwidth;
                var h = (root.m_ppptwidth === 0 || root.m_ppptheight === 0) ? root.height : root.m_ppptheight;
                item.setpptwidth(w, h);
            } else if (kind === "arrowline") {
                item.pt1 = p; item.pt2 = p; item.pt3 = p; item.pt4 = p;
            } else if (kind === "triangle") {
                item.pt1 = p; item.pt2 = p; item.pt3 = p;
                root.startPoint = p;
            } else {
                item.pt1 = p; item.pt2 = p;
            }
            item.updateMainhelper(drawHelper);
            if (kind === "txt")
                item.setinputFoucs();
        }

        onPositionChanged: {
            if (root.gestureIgnored || root.tempItem === null)
                return;
            var p = contentPoint(mouse.x, mouse.y);
            var kind = root.graphType;
            if (kind === "triangle") {
                root.tempItem.pt2 = p;
                root.tempItem.pt3 = Qt.point(2 * root.startPoint.x - mouse.x, p.y);
            } else if (root.shapeFiles[kind] !== undefined) {
                root.tempItem.pt2 = p;
            }
        }

        onReleased: {
            if (root.gestureIgnored) {
                root.gestureIgnored = false;
                return;
            }
            var kind = root.graphType;
            var t = root.tempItem;
            var p = contentPoint(mouse.x, mouse.y);
            function pts(list) {
                return list.map(function(q) { return q.x + "&" + q.y; }).join("#");
            }
            if (t !== null && root.shapeFiles[kind] !== undefined) {
                var o = { "id": t.key, "actionType": 4, "graphicsType": 0, "penWidth": t.m_pwidth,
                          "color": t.m_color, "points": "", "text": "", "fontsize": root.m_fontsize };
                var report = true;
                if (kind === "line" || kind === "dash") {
                    t.pt2 = p; t.updateAnchor(false);
                    o.points = pts([t.m_pt1, t.m_pt2]);
                    o.graphicsType = (kind === "line") ? 3 : 12;
                    o.m_graphId = o.graphicsType;
                    if (t.m_pt1 === t.m_pt2 || (t.m_pt1.x === t.m_pt2.x && t.m_pt1.y === t.m_pt2.y))
                        return;
                } else if (kind === "arrowline") {
                    t.pt2 = p; t.pt3 = p; t.pt4 = p; t.updateArrowPoints(); t.updateAnchor(false);
                    o.points = pts([t.m_pt1, t.m_pt2]);
                    o.graphicsType = 4;
                    if (t.m_pt3.x === t.m_pt1.x && t.m_pt3.y === t.m_pt1.y
                            && t.m_pt4.x === t.m_pt2.x && t.m_pt4.y === t.m_pt2.y)
                        return;
                } else if (kind === "triangle") {
                    t.pt2 = p; t.pt3 = Qt.point(2 * root.startPoint.x - mouse.x, p.y); t.updateAnchor(false);
                    o.points = pts([t.m_pt1, t.m_pt2, t.m_pt3]);
                    o.graphicsType = 6;
                    o.points_old = o.points;
                } else if (kind === "rect" || kind === "ellipse") {
                    t.pt2 = p; t.updateAnchor(false);
                    o.points = pts([t.getPoint1(), t.getPoint2()]);
                    o.graphicsType = (kind === "rect") ? 7 : 8;
                } else if (kind === "txt") {
                    t.pt2 = p; t.setinputFoucs();
                    o.points = pts([t.getPoint1(), t.getPoint2()]);
                    o.graphicsType = 11;
                }
                drawHelper.updateItem(JSON.stringify(o));
            }
            if (kind !== "seleted")
                drawHelper.currSelectedItem(t);
            if (kind !== "line" && kind !== "arrowline" && kind !== "dash") {
                root.graphType = "seleted";
                drawHelper.updateMouseEnabled(true);
            }
            if (t !== null)
                t.updateGraphType("seleted");
        }
    }

    Flickable {
        id: flickable
        objectName: "flickableObj"
        anchors.fill: parent
        contentX: root.content_x
        contentY: root.content_y
        interactive: false
        z: 11
        property string cousrFileType: ""

        WebEngineviewQML {
            id: webCtl
            objectName: "webEngineviewQMLObj"

            function revieceDataFromNative(strJSON) {
                return root.runBridgeText(strJSON);
            }
            function setwenengURL(strURL) {
                console.log("[QML] setwenengURL:", String(strURL).split("?")[0]);
                if (!webCtl.isCoursewareUrlAllowed(strURL))
                    return false;
                webEngine.stop();
                if (strURL === "about:blank") {
                    webEngine.url = strURL;
                    webrect.visible = false;
                    return true;
                }
                webrect.visible = true;
                webEngine.url = strURL;
                webrect.z = 11;
                pptVideo.z = 9;
                return true;
            }
            function changcousemtype(type) {
                console.log("changcousemtype:", type);
                root.setCoursewareType(type);
            }
            function showblackbord() {
                root.setCoursewareType("blackboard");
            }
            function changeQmLModel(enable) {
                console.log("##########", enable, "pppppprrr", flickable.cousrFileType);
                root.applyMouseModel(enable);
            }
        }

        FontHelp {
            id: fonthelp
        }

        MainHelper {
            id: drawHelper
            objectName: "mainHelper"

            Component.onCompleted: {
                drawHelper.width = drawHelper.getPPtWidth();
                drawHelper.height = drawHelper.getPPtHeight();
                drawHelper.loadCompleted();
            }

            // Makes a shape item for the helper: a child of the flickable's
            // content, filed by the helper under its key.
            function makeShape(file, quietOnError) {
                var component = Qt.createComponent("qrc:/res/" + file + ".qml");
                if (component.status !== Component.Ready) {
                    if (!quietOnError)
                        console.log("Error loading component:", component.errorString());
                    return null;
                }
                return component.createObject(flickable.contentItem);
            }
            function finishShape(item, uuid, role, z) {
                item.z = z;
                item.key = uuid;
                if (role !== undefined)
                    item.roletype = role;
                item.updateAnchor(false);
                item.updateMainhelper(drawHelper);
                item.updateGraphType("seleted");
                drawHelper.insertFinished(item);
            }
            function insertTwoPoint(file, quiet, role, uuid, pw, color, x1, y1, x2, y2) {
                var item = makeShape(file, quiet);
                if (item === null)
                    return;
                item.m_pwidth = pw;
                item.m_color = color;
                item.m_pt1 = Qt.point(x1, y1);
                item.m_pt2 = Qt.point(x2, y2);
                finishShape(item, uuid, role, 11);
            }
            function insertLine(role, uuid, pw, color, x1, y1, x2, y2) {
                insertTwoPoint("Shape_LineItem", true, role, uuid, pw, color, x1, y1, x2, y2);
            }
            function insertdashLine(role, uuid, pw, color, x1, y1, x2, y2) {
                insertTwoPoint("Shape_DashItem", false, role, uuid, pw, color, x1, y1, x2, y2);
            }
            function insertRect(role, uuid, pw, color, x1, y1, x2, y2) {
                insertTwoPoint("Shape_RectItem", false, role, uuid, pw, color, x1, y1, x2, y2);
            }
            function insertEllipse(role, uuid, pw, color, x1, y1, x2, y2) {
                insertTwoPoint("Shape_EllipseItem", true, role, uuid, pw, color, x1, y1, x2, y2);
            }
            function insertArrowLine(uuid, sendData, x1, y1, x2, y2, x3, y3, x4, y4) {
                var item = makeShape("Shape_LineItemArrow", true);
                if (item === null)
                    return;
                var d = JSON.parse(sendData);
                item.m_pwidth = d.pw;
                item.m_color = d.color;
                item.m_pt1 = Qt.point(x1, y1);
                item.m_pt2 = Qt.point(x2, y2);
                item.m_pt3 = Qt.point(x3, y3);
                item.m_pt4 = Qt.point(x4, y4);
                finishShape(item, uuid, d.role, 11);
            }
            function insertTrianle(role, uuid, pw, color, x1, y1, x2, y2, x3, y3) {
                var item = makeShape("Shape_TriangleItem", true);
                if (item === null)
                    return;
                item.m_pwidth = pw;
                item.m_color = color;
                item.m_pt1 = Qt.point(x1, y1);
                item.m_pt2 = Qt.point(x2, y2);
                item.m_pt3 = Qt.point(x3, y3);
                finishShape(item, uuid, role, 11);
            }
            function insertText(ids, pw, color, x1, y1, x2, y2, texts, txtsize, borderviser) {
                var item = makeShape("Shape_TxtItem", true);
                if (item === null)
                    return;
                var useRoot = root.m_ppptwidth === 0 || root.m_ppptheight === 0;
                item.m_pwidth = pw;
                item.m_color = color;
                item.m_pt1 = Qt.point(x1, y1);
                item.m_pt2 = Qt.point(x2, y2);
                item.m_commtext = String(texts);
                item.m_fontsize = txtsize;
                item.m_hidetxtBorder = borderviser;
                item.m_pptwidth = useRoot ? root.width : root.m_ppptwidth;
                item.m_pptheight = useRoot ? root.height : root.m_ppptheight;
                finishShape(item, parseInt(ids[1]), ids[0], 11);
                item.settest(1);
            }
            function insertImage(uuid, x, y, x1, y1, w, h) {
                var item = makeShape("Shape_ImageItem", true);
                if (item === null)
                    return;
                item.pt1 = Qt.point(x, y);
                item.pt2 = Qt.point(x1, y1);
                finishShape(item, uuid, undefined, 1);
            }
            function insertImageEx(uuid, x, y, x1, y1, w, h, url) {
                var item = makeShape("Shape_ImageItem", true);
                if (item === null)
                    return;
                item.pt1 = Qt.point(x, y);
                item.pt2 = Qt.point(x1, y1);
                item.url = url;
                finishShape(item, uuid, undefined, 1);
            }

            // Received text goes to the page's one fixed entry as a JSON
            // string argument; it is never run as script.
            function revieceDataFromNative(strJSON) {
                console.log("revieceDataFromNative。。。。。。", String(strJSON).length, "bytes");
                webEngine.runJavaScript("window.handleMessageFromNative && window.handleMessageFromNative("
                                        + JSON.stringify(String(strJSON)) + ")",
                                        function(result) { console.log("SW->Script Runs"); });
            }
            function setwenengURL(strURL) {
                console.log("3333fffffffffffffggg", String(strURL).split("?")[0]);
                if (!webCtl.isCoursewareUrlAllowed(strURL))
                    return false;
                webEngine.url = strURL;
                webrect.z = 11;
                pptVideo.z = 9;
                return true;
            }
            function changeQmLModel(enable) {
                console.log("ppppppppp", flickable.cousrFileType);
                root.applyMouseModel(enable);
            }
            function changLeveValue(able) {
                console.log("changLeveValue:", flickable.cousrFileType);
                root.applyMouseModel(able);
            }
            function showbackborad() {
                root.setCoursewareType("blackboard");
            }
            function swithcosetype(type) {
                root.setCoursewareType(type);
            }
            function refreshweb() {
                webEngine.reload();
            }
        }
    }
}
