#include "PixmapButton.h"

#include "Utils.h"

#include <QMouseEvent>
#include <QPainter>

void ButtonPictures::paint(QPushButton *button, bool selectedWhenDisabled)
{
    if (!button->isEnabled()) {
        currentTextColor = QColor(QStringLiteral("#9b9a9a"));
        current = disabled;
    }
    QPainter p(button);
    p.setRenderHint(QPainter::Antialiasing);
    const bool useSelected = isSelected && (selectedWhenDisabled || button->isEnabled());
    p.drawPixmap(0, 0, useSelected ? selected : current);
    const QString text = button->text();
    if (!text.isEmpty()) {
        p.setPen(currentTextColor);
        p.drawText(QRect(textOffsetX, textOffsetY, button->width() - textOffsetX,
                         button->height() - textOffsetY),
                   textAlignment, text);
    }
}

// --- PixmapButton ------------------------------------------------------------

PixmapButton::PixmapButton(QWidget *parent) : QHoriButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PixmapButton::requestRepaint()
{
    ++m_repaints;
    update();
}

void PixmapButton::showState(const QPixmap &pixmap, const QColor &textColor)
{
    m_pics.current = pixmap;
    m_pics.currentTextColor = textColor;
    requestRepaint();
}

void PixmapButton::setNormalPixmap(const QPixmap &p)
{
    m_pics.normal = p;
    setFixedSize(p.size());
    m_pics.current = m_pics.normal;
    requestRepaint();
}

void PixmapButton::setAutoPixmap(const QPixmap &p)
{
    if (p.isNull())
        return;
    m_pics.normal = p;
    setFixedSize(p.size());
    m_pics.current = m_pics.normal;
    requestRepaint();
    const QPixmap faded = Utils::alphaPixmap(p, 200);
    m_pics.hover = faded;
    m_pics.pressed = faded;
    m_pics.disabled = faded;
}

void PixmapButton::setButtonEnabled(bool enabled)
{
    if (enabled)
        showState(m_pics.normal, m_pics.normalTextColor);
    else
        showState(m_pics.disabled, m_pics.pressTextColor);
    setEnabled(enabled);
    requestRepaint();
}

void PixmapButton::setSelected(bool selected)
{
    if (m_pics.isSelected == selected)
        return;
    m_pics.isSelected = selected;
    requestRepaint();
}

void PixmapButton::setColorPixmap(PixmapButton *button, const QColor &colour, int w, int h)
{
    if (!button)
        return;
    const QRect colourRect((30 - w) / 2, (30 - h) / 2, w, h);
    auto blank = [] {
        QPixmap pm(30, 30);
        pm.fill(Qt::transparent);
        return pm;
    };

    QPixmap base = blank();
    {
        QPainter p(&base);
        p.fillRect(colourRect, colour);
    }
    button->m_pics.normal = base;
    button->setFixedSize(30, 30);
    button->m_pics.current = base;
    button->requestRepaint();
    button->m_pics.pressed = base;
    button->m_pics.disabled = Utils::alphaPixmap(base, 38);

    auto framed = [&](const QRect &fillRect, const QColor &fill) {
        QPixmap pm = blank();
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(fillRect, fill);
        p.fillRect(colourRect, colour);
        p.setPen(QPen(QColor(68, 68, 68), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(0, 0, 30, 30));
        return pm;
    };
    button->m_pics.hover = framed(QRect(0, 0, 30, 30), QColor(46, 46, 46));
    button->m_pics.selected = framed(QRect(1, 1, 28, 28), QColor(36, 36, 36));
}

void PixmapButton::mousePressEvent(QMouseEvent *e)
{
    showState(m_pics.pressed, m_pics.pressTextColor);
    QHoriButton::mousePressEvent(e);
}

void PixmapButton::mouseReleaseEvent(QMouseEvent *e)
{
    showState(m_pics.normal, m_pics.normalTextColor);
    QHoriButton::mouseReleaseEvent(e);
}

void PixmapButton::enterEvent(QEvent *e)
{
    showState(m_pics.hover, m_pics.normalTextColor);
    QHoriButton::enterEvent(e);
}

void PixmapButton::leaveEvent(QEvent *e)
{
    showState(m_pics.normal, m_pics.normalTextColor);
    QHoriButton::leaveEvent(e);
}

void PixmapButton::paintEvent(QPaintEvent *)
{
    m_pics.paint(this, false);
}

// --- QBinaryButton -----------------------------------------------------------

QBinaryButton::QBinaryButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void QBinaryButton::setNormalPixmap(const QPixmap &p)
{
    m_pics.normal = p;
    setFixedSize(p.size());
    m_pics.current = m_pics.normal;
    update();
}

void QBinaryButton::setSelected(bool selected)
{
    if (m_pics.isSelected == selected)
        return;
    m_pics.isSelected = selected;
    update();
}

void QBinaryButton::paintEvent(QPaintEvent *)
{
    m_pics.paint(this, true);
}

// --- QSwitchButton -----------------------------------------------------------

namespace {
const char kSwitchOn[] = ":/setting/switch_on_normal.png";
const char kSwitchOff[] = ":/setting/switch_on_hover.png";
}  // namespace

QSwitchButton::QSwitchButton(QWidget *parent) : QBinaryButton(parent)
{
    m_knobX = m_height / 2;
    connect(&m_timer, &QTimer::timeout, this, &QSwitchButton::onTimeout);
    setAttribute(Qt::WA_StyledBackground);
    setPicture(kSwitchOff);
}

void QSwitchButton::setPicture(const char *path)
{
    m_pics.current = QPixmap(QString::fromLatin1(path));
    m_pics.currentTextColor = QColor(QStringLiteral("#646464"));
    update();
}

QSize QSwitchButton::minimumSizeHint() const
{
    return QSize((m_margin + m_height) * 2, m_height + 2 * m_margin);
}

QSize QSwitchButton::sizeHint() const
{
    return minimumSizeHint();
}

void QSwitchButton::setToggle(bool checked)
{
    if (m_timer.isActive())
        return;
    m_checked = checked;
    m_timer.start(10);
}

void QSwitchButton::resizeEvent(QResizeEvent *e)
{
    m_knobX = m_height / 2;
    QBinaryButton::resizeEvent(e);
}

void QSwitchButton::mousePressEvent(QMouseEvent *e)
{
    if (m_timer.isActive() || !isEnabled()) {
        e->ignore();
        return;
    }
    // The push button's own press handling is skipped on purpose: the switch
    // reports through toggled() alone.
    if (e->buttons() & Qt::LeftButton)
        e->accept();
    else
        e->ignore();
}

void QSwitchButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_timer.isActive() || !isEnabled()) {
        e->ignore();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    m_checked = !m_checked;
    emit toggled(m_checked);
    m_timer.start(1);
}

void QSwitchButton::onTimeout()
{
    if (m_checked) {
        m_knobX += 2;
        if (m_knobX >= width() - m_height) {
            setPicture(kSwitchOn);
            m_timer.stop();
        }
    } else {
        m_knobX -= 2;
        if (m_knobX <= m_height / 2) {
            setPicture(kSwitchOff);
            m_timer.stop();
        }
    }
    update();
}
