#pragma once
// The arrow item's helper in the scene: the two barb ends of an arrow head
// (16 pixels long, 0.5 rad to each side of the shaft, in single precision)
// and a point's distance to a line.

#include <QObject>

struct ArrowHead {
    double x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

class LineItemArrow : public QObject {
    Q_OBJECT
public:
    explicit LineItemArrow(QObject *parent = nullptr) : QObject(parent) {}

    // From the start (x1, y1) to the tip (x2, y2).
    static ArrowHead arrowHead(double x1, double y1, double x2, double y2);

public slots:
    // Computes the barbs, truncated to whole pixels, and hands them to the
    // scene's "updateArrowLinePoints"(x3, y3, x4, y4) on this instance.
    void calcArrowPoints(int x1, int y1, int x2, int y2);
    // Distance from (x0, y0) to the infinite line through (x1, y1) and
    // (x2, y2), truncated; 0 when the two points coincide.
    int distanceToSegment(int x0, int y0, int x1, int y1, int x2, int y2);
};
