#include "WebLoadBaseWidget.h"

#include <QPainter>

WebLoadBaseWidget::WebLoadBaseWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void WebLoadBaseWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(34, 34, 34, 230));
    p.drawRoundedRect(rect(), 8, 8);
}
