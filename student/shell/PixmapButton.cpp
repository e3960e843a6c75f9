#include "PixmapButton.h"

#include <QPainter>

PixmapButton::PixmapButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    m_textColor = m_normalTextColor;
}

void PixmapButton::setNormalPixmap(const QPixmap &pixmap)
{
    m_normal = pixmap;
    m_current = pixmap;
    setFixedSize(pixmap.size());
    update();
}

void PixmapButton::setHoverPixmap(const QPixmap &pixmap) { m_hover = pixmap; }
void PixmapButton::setPressedPixmap(const QPixmap &pixmap) { m_pressed = pixmap; }

void PixmapButton::setStatePixmaps(const QPixmap &strip)
{
    const int w = strip.width() / 4;
    const int h = strip.height();
    m_normal = strip.copy(0, 0, w, h);
    m_hover = strip.copy(w, 0, w, h);
    m_pressed = strip.copy(2 * w, 0, w, h);
    m_disabled = strip.copy(3 * w, 0, w, h);
    m_current = m_normal;
    setFixedSize(w, h);
    update();
}

void PixmapButton::enterEvent(QEvent *event)
{
    m_current = m_hover;
    m_textColor = m_normalTextColor;
    update();
    emit enter();
    QPushButton::enterEvent(event);
}

void PixmapButton::leaveEvent(QEvent *event)
{
    m_current = m_normal;
    m_textColor = m_normalTextColor;
    update();
    emit leave();
    QPushButton::leaveEvent(event);
}

void PixmapButton::mousePressEvent(QMouseEvent *event)
{
    m_current = m_pressed;
    m_textColor = m_pressedTextColor;
    QPushButton::mousePressEvent(event);
}

void PixmapButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_current = m_hover;
    m_textColor = m_normalTextColor;
    QPushButton::mouseReleaseEvent(event);
}

void PixmapButton::paintEvent(QPaintEvent *)
{
    if (!isEnabled()) {
        m_textColor = QColor(QStringLiteral("#9b9a9a"));
        m_current = m_disabled;
    }
    QPainter p(this);
    if (!m_current.isNull())
        p.drawPixmap(rect(), m_current);
    if (!text().isEmpty()) {
        p.setPen(m_textColor);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}
