// Compiled into the program (and the tests that need it), not into the
// library: the headers of the board, video and web view subsystems are seen
// here when the program links them.

#include "QmlTypeRegistration.h"

#include "PendingQmlTypes.h"

#include <QMetaType>
#include <QtQml>

#if __has_include("VideoImageItem.h")
#include "VideoImageItem.h"
#define ZOR_VIDEOIMAGEITEM VideoImageItem
#else
#define ZOR_VIDEOIMAGEITEM PendingQuickItem
#endif
#if __has_include("LineItem.h")
#include "LineItem.h"
#define ZOR_LINEITEM LineItem
#else
#define ZOR_LINEITEM PendingQuickItem
#endif
#if __has_include("LineItemArrow.h")
#include "LineItemArrow.h"
#define ZOR_LINEITEMARROW LineItemArrow
#else
#define ZOR_LINEITEMARROW PendingQuickItem
#endif
#if __has_include("TriangleItem.h")
#include "TriangleItem.h"
#define ZOR_TRIANGLEITEM TriangleItem
#else
#define ZOR_TRIANGLEITEM PendingQuickItem
#endif
#if __has_include("EllipseItem.h")
#include "EllipseItem.h"
#define ZOR_ELLIPSEITEM EllipseItem
#else
#define ZOR_ELLIPSEITEM PendingQuickItem
#endif
#if __has_include("MainHelper.h")
#include "MainHelper.h"
#define ZOR_MAINHELPER MainHelper
#else
#define ZOR_MAINHELPER PendingMainHelper
#endif
#if __has_include("FontHelp.h")
#include "FontHelp.h"
#define ZOR_FONTHELP FontHelp
#else
#define ZOR_FONTHELP PendingQmlObject
#endif
#if __has_include("JsContextEX.h")
#include "JsContextEX.h"
#define ZOR_JSCONTEXTEX JsContextEX
#else
#define ZOR_JSCONTEXTEX PendingQmlObject
#endif
#if __has_include("WebEngineviewQML.h")
#include "WebEngineviewQML.h"
#define ZOR_WEBENGINEVIEWQML WebEngineviewQML
#else
#define ZOR_WEBENGINEVIEWQML PendingQuickItem
#endif
#if __has_include("InkTabletExtersion.h")
#include "InkTabletExtersion.h"
// The pen wrapper registers the pen library's two enumerations as meta types
// when its one instance is made, before main; this keeps it in the program.
[[maybe_unused]] static InkTabletExtersion *const g_penWrapper = InkTabletExtersion::instance();
#endif

namespace QmlTypeRegistration {

void registerTypes()
{
    qmlRegisterType<ZOR_VIDEOIMAGEITEM>("GLGraphics", 1, 0, "VideoImageItem");
    qmlRegisterType<ZOR_LINEITEM>("GLGraphics", 1, 0, "LineItem");
    qmlRegisterType<ZOR_LINEITEMARROW>("GLGraphics", 1, 0, "LineItemArrow");
    qmlRegisterType<ZOR_TRIANGLEITEM>("GLGraphics", 1, 0, "TriangleItem");
    qmlRegisterType<ZOR_ELLIPSEITEM>("GLGraphics", 1, 0, "EllipseItem");
    qmlRegisterType<ZOR_MAINHELPER>("GLGraphics", 1, 0, "MainHelper");
    qmlRegisterType<ZOR_FONTHELP>("GLGraphics", 1, 0, "FontHelp");
    qmlRegisterType<ZOR_JSCONTEXTEX>("JsContextEX", 1, 0, "JsContextEX");
    qmlRegisterType<ZOR_WEBENGINEVIEWQML>("GLGraphics", 1, 0, "WebEngineviewQML");
}

void setMainThreadId()
{
    ZOR_MAINHELPER::setMainThreadId();
}

}  // namespace QmlTypeRegistration
