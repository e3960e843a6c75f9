#include "ReplayPenItem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

namespace replay {

PenItem::PenItem(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_canvas = QImage(size(), QImage::Format_RGBA8888);
    m_canvas.fill(Qt::transparent);
}

void PenItem::updateGraphicId()
{
    ++m_highestId;
    qDebug() << "PenItem::updateGraphicId" << m_highestId;
}

PenStroke *PenItem::currentStroke(bool isPen, int width, const QColor &color)
{
    if (!m_strokes.isEmpty() && !m_strokes.last().finished)
        return &m_strokes.last();
    if (!m_busy)
        updateGraphicId();
    PenStroke s;
    s.isPen = isPen;
    s.width = width;
    s.color = color;
    m_strokes.append(s);
    return &m_strokes.last();
}

void PenItem::finishStroke(bool isPen, int width, const QColor &color, const QPoint &from, const QPoint &to)
{
    if (m_strokes.isEmpty() || m_strokes.last().finished)
        return;
    drawALine(isPen, width, color, from, to);
    m_strokes.last().points.append(to);
    m_strokes.last().finished = true;
    m_redo.clear();
}

void PenItem::drawSegment(QPainter &p, bool isPen, int width, const QColor &color, const QPoint &from,
                          const QPoint &to)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (isPen) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(QPen(color, width * 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::transparent, width * m_ratio * 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.drawLine(from, to);
}

void PenItem::drawALine(bool isPen, int width, const QColor &color, const QPoint &from, const QPoint &to)
{
    const QPoint start = from == QPoint(-1, -1) ? to : from;
    {
        QPainter p(&m_canvas);
        drawSegment(p, isPen, width, color, start, to);
    }
    const int w = m_penMode ? m_penWidth : m_eraserWidth;
    const float f = m_penMode ? 1.0f : m_ratio * 10 + 10;
    const int l = int(w * f) + 3;
    update(QRect(start, to).normalized().adjusted(-l, -l, l, l));
}

void PenItem::repaintAll()
{
    m_canvas.fill(Qt::transparent);
    QPainter p(&m_canvas);
    for (const PenStroke &s : qAsConst(m_strokes))
        for (int i = 1; i < s.points.size(); ++i)
            drawSegment(p, s.isPen, s.width, s.color, s.points.at(i - 1), s.points.at(i));
    update();
}

void PenItem::clearStrokes()
{
    m_strokes.clear();
    m_redo.clear();
    repaintAll();
}

bool PenItem::recalculatePoint(GraphicsData &data, bool isReplay)
{
    qDebug() << "PenItem::recalculatePoint data.size.width:" << data.srcWidth << " data.size.height" << data.srcHeight;
    if (data.srcWidth == 0 || data.srcHeight == 0) {
        qWarning() << "PenItem::recalculatePoint data is err";
        return false;
    }
    const float w = width(), h = height();
    for (QPointF &p : data.points)
        p = QPointF(int(float(p.x()) * w / float(data.srcWidth)), int(float(p.y()) * h / float(data.srcHeight)));
    if (!data.points.isEmpty() && !isReplay)
        emit otherRolePoint(data.points.last().toPoint());
    return true;
}

void PenItem::onExternalGraphicData(int, const GraphicsData &record, bool isReplay)
{
    m_highestId = qMax(m_highestId, int(record.graphicId));
    if (record.actionType < 1 || record.actionType > 6)
        return;
    m_busy = true;
    if (record.actionType == 1 || record.actionType == 2) {
        QList<PenStroke> &from = record.actionType == 1 ? m_redo : m_strokes;
        QList<PenStroke> &to = record.actionType == 1 ? m_strokes : m_redo;
        if (!from.isEmpty()) {
            to.append(from.takeLast());
            repaintAll();
        }
        m_busy = false;
        return;
    }
    GraphicsData data = record;
    if (!recalculatePoint(data, isReplay)) {
        m_busy = false;
        return;
    }
    const QColor color = QColor::fromRgb(QRgb(0xff000000u | quint32(data.color & 0xffffff)));
    const bool isPen = data.graphicsType == GraphicsKind::Pen;
    const int width = data.penWidth;
    if (!data.points.isEmpty()) {
        int i = 0;
        if (!(data.phase != 0 && data.graphicId == m_lastAppliedId)) {
            m_redo.clear();
            const QPoint first = data.points.first().toPoint();
            currentStroke(isPen, width, color)->points.append(first);
            m_last = first;
            i = 1;
        }
        for (; i < data.points.size(); ++i) {
            const QPoint pt = data.points.at(i).toPoint();
            if (data.phase == 2 && i == data.points.size() - 1) {
                finishStroke(isPen, width, color, m_last, pt);
                m_last = QPoint(-1, -1);
                break;
            }
            drawALine(isPen, width, color, m_last, pt);
            currentStroke(isPen, width, color)->points.append(pt);
            m_redo.clear();
            m_last = pt;
        }
    }
    m_lastAppliedId = data.graphicId;
    m_busy = false;
}

void PenItem::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.drawImage(event->rect(), m_canvas, event->rect());
}

void PenItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() != m_canvas.size()) {
        m_canvas = QImage(size(), QImage::Format_RGBA8888);
        repaintAll();
    }
}

void PenItem::mousePressEvent(QMouseEvent *event)
{
    m_last = event->pos();
    m_redo.clear();
    currentStroke(m_penMode, m_penMode ? m_penWidth : m_eraserWidth, m_penColor)->points.append(event->pos());
}

void PenItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_last == QPoint(-1, -1))
        return;
    drawALine(m_penMode, m_penMode ? m_penWidth : m_eraserWidth, m_penColor, m_last, event->pos());
    currentStroke(m_penMode, m_penMode ? m_penWidth : m_eraserWidth, m_penColor)->points.append(event->pos());
    m_redo.clear();
    m_last = event->pos();
}

void PenItem::mouseReleaseEvent(QMouseEvent *event)
{
    finishStroke(m_penMode, m_penMode ? m_penWidth : m_eraserWidth, m_penColor, m_last, event->pos());
    m_last = QPoint(-1, -1);
}

}  // namespace replay
