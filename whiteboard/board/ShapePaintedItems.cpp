#include "EllipseItem.h"
#include "LineItem.h"
#include "TriangleItem.h"

#include "BoardLog.h"

#include <QPainter>

ShapePaintedItem::ShapePaintedItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemClipsChildrenToShape, true);
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setClip(false);
}

QPen ShapePaintedItem::pen()
{
    QPen p;
    p.setWidthF(2.0);
    p.setCapStyle(Qt::SquareCap);
    return p;
}

bool ShapePaintedItem::setPoint(int i, QPoint p)
{
    if (m_pts[i] == p)
        return false;
    m_pts[i] = p;
    update();
    return true;
}

void ShapePaintedItem::storePoint(int i, QPoint p)
{
    m_pts[i] = p;
    update();
    const QByteArray name = "m_pt" + QByteArray::number(i + 1);
    setProperty(name.constData(), p);
}

LineItem::LineItem(QQuickItem *parent) : ShapePaintedItem(parent) { qCDebug(lcBoard) << "cons"; }

void LineItem::setPt1(QPoint p)
{
    qCDebug(lcBoard) << "xxxxyyy";
    if (setPoint(0, p))
        emit pt1Changed(p);
}
void LineItem::setPt2(QPoint p) 
{
    if (setPoint(1, p))
        emit pt2Changed(p);
}

void LineItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawLine(m_pts[0], m_pts[1]);
}

TriangleItem::TriangleItem(QQuickItem *parent) : ShapePaintedItem(parent) { qCDebug(lcBoard) << "cons"; }

void TriangleItem::setPt1(QPoint p)
{
    qCDebug(lcBoard) << "xxxxyyy";
    if (setPoint(0, p))
        emit pt1Changed(p);
}
void TriangleItem::setPt2(QPoint p) 
{
    if (setPoint(1, p))
        emit pt2Changed(p);
}
void TriangleItem::setPt3(QPoint p) 
{
    if (setPoint(2, p))
        emit pt3Changed(p);
}

void TriangleItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawLine(m_pts[0], m_pts[1]);
    painter->drawLine(m_pts[1], m_pts[2]);
    painter->drawLine(m_pts[2], m_pts[0]);
}

EllipseItem::EllipseItem(QQuickItem *parent) : ShapePaintedItem(parent) {}

void EllipseItem::setPt1(QPoint p) 
{
    if (setPoint(0, p))
        emit pt1Changed(p);
}
void EllipseItem::setPt2(QPoint p) 
{
    if (setPoint(1, p))
        emit pt2Changed(p);
}

void EllipseItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawEllipse(boundingRect());
}
