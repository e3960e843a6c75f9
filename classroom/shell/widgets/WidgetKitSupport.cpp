#include "WidgetKitSupport.h"

#include <QPainter>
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
    return nullptr;
}

int anchorRightColumnWidth()
{
    if (g_overrideWindow)
        return g_overrideRight ? g_overrideRight->width() : 0;
    return 0;
}

void setAnchorOverride(QWidget *window, QWidget *rightColumn)
{
    g_overrideWindow = window;
    g_overrideRight = rightColumn;
}

void applyAppTitle(QWidget *widget)
{
    if (widget)
        widget->setWindowTitle(QStringLiteral("ZorLiveRoomStu"));
}

QPixmap alphaPixmap(const QPixmap &pixmap, int alpha)
{
    QPixmap result = pixmap;
    if (result.isNull())
        return result;
    QPainter p(&result);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(result.rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawPixmap(0, 0, pixmap);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(result.rect(), QColor(0, 0, 0, alpha));
    return result;
}

}  // namespace zor::widgets
