#pragma once
// Painted ellipse filling the item's rectangle.

#include "ShapePaintedItem.h"

class EllipseItem : public ShapePaintedItem {
    Q_OBJECT
    Q_PROPERTY(QPoint pt1 READ pt1 WRITE setPt1 NOTIFY pt1Changed)
    Q_PROPERTY(QPoint pt2 READ pt2 WRITE setPt2 NOTIFY pt2Changed)
public:
    explicit EllipseItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    QPoint pt1() const { return m_pts[0]; }
    QPoint pt2() const { return m_pts[1]; }
    Q_INVOKABLE void updatePt1(QPoint p) { storePoint(0, p); }
    Q_INVOKABLE void updatePt2(QPoint p) { storePoint(1, p); }

public slots:
    void setPt1(QPoint p);
    void setPt2(QPoint p);

signals:
    void pt1Changed(QPoint p);
    void pt2Changed(QPoint p);
};
