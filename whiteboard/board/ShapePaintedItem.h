#pragma once
// Common part of the painted shape items: up to three points, the item
// flags, and the pen they paint with (antialiased, 2 px, square caps).

#include <QPen>
#include <QPoint>
#include <QQuickPaintedItem>

class ShapePaintedItem : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit ShapePaintedItem(QQuickItem *parent = nullptr);

protected:
    static QPen pen();
    // Sets point i and repaints; false when it was already there.
    bool setPoint(int i, QPoint p);
    // Stores point i, repaints, and mirrors it into "m_pt<i+1>".
    void storePoint(int i, QPoint p);

    QPoint m_pts[3];
};
