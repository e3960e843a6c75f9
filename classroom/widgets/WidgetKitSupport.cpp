#include "WidgetKitSupport.h"

#include "StuMainWindow.h"

#include <QPointer>
#include <QWidget>

namespace zor::widgets {

namespace {
QPointer<QWidget> g_overrideWindow;
QPointer<QWidget> g_overrideRight;
}  // namespace

QWidget *anchorWindow()
{
    if (g_overrideWindow)
        return g_overrideWindow.data();
    return StuMainWindow::instance();
}

int anchorRightColumnWidth()
{
    QWidget *right = nullptr;
    if (g_overrideWindow)
        right = g_overrideRight.data();
    else if (QWidget *main = StuMainWindow::instance())
        right = main->findChild<QWidget *>(QStringLiteral("bodyRightArea"));
    return right ? right->width() : 0;
}

void setAnchorOverride(QWidget *window, QWidget *rightColumn)
{
    g_overrideWindow = window;
    g_overrideRight = rightColumn;
}

}  // namespace zor::widgets
