#pragma once
// Curve and pixmap helpers of the stroke renderer: a smooth cubic path
// through knots (with the control points of a natural spline), and a copy of
// a pixmap with its alpha scaled.

#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QVector>

// Fewer than two knots give an empty path; two knots give a straight cubic.
QPainterPath smoothCurvePath(const QVector<QPointF> &knots);

// First and second control points of each of the knot count - 1 segments.
void curveControlPoints(const QVector<QPointF> &knots, QVector<QPointF> &first, QVector<QPointF> &second);

// Solves the tridiagonal system of the spline for one coordinate.
QVector<double> firstControlPoints(const QVector<double> &rhs, int n);

// The source with every pixel's alpha multiplied by alpha / 255.
QPixmap tintPixmap(const QPixmap &source, int alpha);
