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
    if (pixmap.isNull())
        return pixmap;
    // A fresh transparent pixmap always has an alpha channel, even when the
    // source is fully opaque and was stored without one.
    QPixmap result(pixmap.size());
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.drawPixmap(0, 0, pixmap);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(result.rect(), QColor(0, 0, 0, alpha));
    return result;
}

}  // namespace zor::widgets
