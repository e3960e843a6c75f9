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

#if !__has_include("InkTabletExtersion.h")
// The pen library's two enumerations travel through queued connections; the
// pen wrapper registers them when its one instance is made, before main.
// Until the board library brings the wrapper, a bare one does the same.
namespace {
enum class PendingDeviceStatus : int {};
enum class PendingPenStatus : int {};
}  // namespace
Q_DECLARE_METATYPE(PendingDeviceStatus)
Q_DECLARE_METATYPE(PendingPenStatus)
namespace {
class InkTabletExtersion : public QObject {
public:
    InkTabletExtersion() : QObject(nullptr)
    {
        qRegisterMetaType<PendingDeviceStatus>("DeviceStatus");
        qRegisterMetaType<PendingPenStatus>("PenStatus");
    }
    // The pen device and its call-back target; none until a pen is set up.
    QObject *m_device = nullptr;
    QObject *m_callback = nullptr;
};
InkTabletExtersion g_inkTabletExtersion;
}  // namespace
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
