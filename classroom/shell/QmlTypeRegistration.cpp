// Compiled into the program (and the tests that need it), not into the
// library: the headers of the board, video and web view subsystems are seen
// here when the program links them.

#include "QmlTypeRegistration.h"

#include "EllipseItem.h"
#include "FontHelp.h"
#include "LineItem.h"
#include "LineItemArrow.h"
#include "MainHelper.h"
#include "PendingQmlTypes.h"
#include "TriangleItem.h"

#include <QMetaType>
#include <QtQml>

#if __has_include("VideoImageItem.h")
#include "VideoImageItem.h"
#define ZOR_VIDEOIMAGEITEM VideoImageItem
#else
#define ZOR_VIDEOIMAGEITEM PendingQuickItem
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
    qmlRegisterType<LineItem>("GLGraphics", 1, 0, "LineItem");
    qmlRegisterType<LineItemArrow>("GLGraphics", 1, 0, "LineItemArrow");
    qmlRegisterType<TriangleItem>("GLGraphics", 1, 0, "TriangleItem");
    qmlRegisterType<EllipseItem>("GLGraphics", 1, 0, "EllipseItem");
    qmlRegisterType<MainHelper>("GLGraphics", 1, 0, "MainHelper");
    qmlRegisterType<FontHelp>("GLGraphics", 1, 0, "FontHelp");
    qmlRegisterType<ZOR_JSCONTEXTEX>("JsContextEX", 1, 0, "JsContextEX");
    qmlRegisterType<ZOR_WEBENGINEVIEWQML>("GLGraphics", 1, 0, "WebEngineviewQML");
}

void setMainThreadId()
{
    MainHelper::setMainThreadId();
}

}  // namespace QmlTypeRegistration
