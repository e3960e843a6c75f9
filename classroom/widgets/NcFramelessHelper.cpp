#include "NcFramelessHelper.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

FramelessEdges FramelessEdges::test(const QPoint &p, const QRect &frame, int band)
{
    const int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    FramelessEdges e;
    e.left = x <= p.x() && p.x() <= x + band;
    e.right = x + w - band <= p.x() && p.x() <= x + w;
    e.top = y <= p.y() && p.y() <= y + band;
    e.bottom = y + h - band <= p.y() && p.y() <= y + h;
    e.topLeft = e.top && e.left;
    e.bottomLeft = e.bottom && e.left;
    e.topRight = e.top && e.right;
    e.bottomRight = e.bottom && e.right;
    e.onEdge = e.left || e.right || e.top || e.bottom;
    return e;
}

Qt::CursorShape FramelessEdges::cursorShape() const
{
    if (topLeft || bottomRight)
        return Qt::SizeFDiagCursor;
    if (topRight || bottomLeft)
        return Qt::SizeBDiagCursor;
    if (left || right)
        return Qt::SizeHorCursor;
    if (top || bottom)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRect FramelessEdges::resized(const QRect &frame, const QPoint &g, const QSize &minimum) const
{
    int left = frame.left(), top = frame.top(), right = frame.right(), bottom = frame.bottom();
    if (topLeft) {
        left = g.x();
        top = g.y();
    } else if (bottomLeft) {
        left = g.x();
        bottom = g.y();
    } else if (topRight) {
        right = g.x();
        top = g.y();
    } else if (bottomRight) {
        right = g.x();
        bottom = g.y();
    } else if (this->left) {
        left = g.x();
    } else if (this->right) {
        right = g.x();
    } else if (this->top) {
        top = g.y();
    } else if (this->bottom) {
        bottom = g.y();
    }
    QRect r(QPoint(left, top), QPoint(right, bottom));
    if (!r.isValid())
        return QRect();
    if (r.width() < minimum.width()) {
        if (r.left() == frame.left())
            r.setRight(frame.right());
        else
            r.setLeft(frame.left());
    }
    if (r.height() < minimum.height()) {
        if (r.top() == frame.top())
            r.setBottom(frame.bottom());
        else
            r.setTop(frame.top());
    }
    return r;
}

NcFramelessHelper::NcFramelessHelper(QObject *parent) : QObject(parent) {}

NcFramelessHelper::~NcFramelessHelper()
{
    const auto widgets = m_widgets;
    m_widgets.clear();
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        QWidget *w = it.key();
        const bool visible = w->isVisible();
        w->setAttribute(Qt::WA_MouseTracking, false);
        w->setWindowFlags(it.value()->formerFlags);
        w->setAttribute(Qt::WA_Hover, false);
        w->setVisible(visible);
        w->removeEventFilter(this);
        delete it.value();
    }
}

void NcFramelessHelper::attachWidget(QWidget *widget)
{
    if (!widget || m_widgets.contains(widget))
        return;
    auto *d = new WidgetData;
    d->widget = widget;
    d->formerFlags = widget->windowFlags();

    const bool visible = widget->isVisible();
    widget->setAttribute(Qt::WA_MouseTracking, true);
    widget->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint);
    widget->setAttribute(Qt::WA_Hover, true);
    widget->setVisible(visible);

    m_widgets.insert(widget, d);
    widget->installEventFilter(this);
    // A widget that goes away before the helper must not be touched later.
    connect(widget, &QObject::destroyed, this, [this](QObject *o) { forget(o); });
}

void NcFramelessHelper::forget(QObject *widget)
{
    for (auto it = m_widgets.begin(); it != m_widgets.end(); ++it) {
        if (it.key() == widget) {
            delete it.value();
            m_widgets.erase(it);
            return;
        }
    }
}

void NcFramelessHelper::updateCursor(WidgetData &d, const QPoint &globalPos)
{
    QWidget *w = d.widget;
    if (w->isFullScreen() || w->isMaximized()) {
        if (d.cursorChanged)
            w->unsetCursor();
        return;
    }
    d.hoverEdges = FramelessEdges::test(globalPos, w->frameGeometry());
    if (d.hoverEdges.onEdge) {
        w->setCursor(d.hoverEdges.cursorShape());
        d.cursorChanged = true;
    } else if (d.cursorChanged) {
        w->unsetCursor();
        d.cursorChanged = false;
    }
}

void NcFramelessHelper::resizeWidget(WidgetData &d, const QPoint &globalPos)
{
    QWidget *w = d.widget;
    const QRect r = d.pressEdges.resized(w->frameGeometry(), globalPos, w->minimumSize());
    if (r.isValid())
        w->setGeometry(r);
}

bool NcFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    WidgetData *d = widget ? m_widgets.value(widget) : nullptr;
    if (!d)
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            d->leftPressed = true;
            d->pressEdges = FramelessEdges::test(me->globalPos(), widget->frameGeometry());
            d->dragOffset = me->globalPos() - widget->frameGeometry().topLeft();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            d->leftPressed = false;
            d->pressEdges = FramelessEdges();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (d->leftPressed) {
            if (m_resizable && d->pressEdges.onEdge)
                resizeWidget(*d, me->globalPos());
            else if (m_movable)
                widget->move(me->globalPos() - d->dragOffset);
        } else if (m_resizable) {
            updateCursor(*d, me->globalPos());
        }
        break;
    }
    case QEvent::Leave:
        if (!d->leftPressed)
            widget->unsetCursor();
        break;
    case QEvent::HoverMove:
        if (m_resizable)
            updateCursor(*d, widget->mapToGlobal(static_cast<QHoverEvent *>(event)->pos()));
        break;
    default:
        break;
    }
    return false;
}

MoveableWidgetHelper::MoveableWidgetHelper(QWidget *parent) : QWidget(parent) {}

void MoveableWidgetHelper::mousePressEvent(QMouseEvent *e)
{
    m_last = e->globalPos();
    m_pressed = true;
}

void MoveableWidgetHelper::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed)
        return;
    emit moved(e->globalPos().x() - m_last.x(), e->globalPos().y() - m_last.y());
    m_last = e->globalPos();
}

void MoveableWidgetHelper::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
}

void MoveableWidgetHelper::paintEvent(QPaintEvent *e)
{
    QStyleOption opt;
    opt.initFrom(this);
    opt.rect = rect();
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    p.end();
    QWidget::paintEvent(e);
}
