// The QML types of the classroom's scenes. This file is its own library,
// which links every subsystem whose classes it registers: a missing class is
// a build error, never a silent stand-in.

#include "QmlTypeRegistration.h"

#include "EllipseItem.h"
#include "FontHelp.h"
#include "InkTabletExtersion.h"
#include "JsContextEX.h"
#include "LineItem.h"
#include "LineItemArrow.h"
#include "MainHelper.h"
#include "TriangleItem.h"
#include "VideoImageItem.h"
#include "WebEngineviewQML.h"

#include <QMetaType>
#include <QtQml>

// The pen wrapper registers the pen library's two enumerations as meta types
// when its one instance is made, before main; this keeps it in the program.
[[maybe_unused]] static InkTabletExtersion *const g_penWrapper = InkTabletExtersion::instance();

namespace QmlTypeRegistration {

void registerTypes()
{
    qmlRegisterType<VideoImageItem>("GLGraphics", 1, 0, "VideoImageItem");
    qmlRegisterType<LineItem>("GLGraphics", 1, 0, "LineItem");
    qmlRegisterType<LineItemArrow>("GLGraphics", 1, 0, "LineItemArrow");
    qmlRegisterType<TriangleItem>("GLGraphics", 1, 0, "TriangleItem");
    qmlRegisterType<EllipseItem>("GLGraphics", 1, 0, "EllipseItem");
    qmlRegisterType<MainHelper>("GLGraphics", 1, 0, "MainHelper");
    qmlRegisterType<FontHelp>("GLGraphics", 1, 0, "FontHelp");
    qmlRegisterType<JsContextEX>("JsContextEX", 1, 0, "JsContextEX");
    qmlRegisterType<WebEngineviewQML>("GLGraphics", 1, 0, "WebEngineviewQML");
}

void setMainThreadId()
{
    MainHelper::setMainThreadId();
}

}  // namespace QmlTypeRegistration
