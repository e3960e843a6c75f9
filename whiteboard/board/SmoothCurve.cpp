#include "SmoothCurve.h"

#include <QImage>
#include <QPainter>

QVector<double> firstControlPoints(const QVector<double> &rhs, int n)
{
    QVector<double> x(n), t(n);
    if (n <= 0 || rhs.size() < n)
        return x;
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (int i = 1; i < n; ++i) {
        t[i] = 1.0 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - t[i];
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (int i = 1; i < n; ++i)
        x[n - i - 1] -= t[n - i] * x[n - i];
    return x;
}

void curveControlPoints(const QVector<QPointF> &knots, QVector<QPointF> &first, QVector<QPointF> &second)
{
    const int n = knots.size() - 1;
    first.clear();
    second.clear();
    if (n < 1)
        return;
    first.resize(n);
    second.resize(n);
    if (n == 1) {
        first[0] = (2 * knots[0] + knots[1]) / 3;
        second[0] = 2 * first[0] - knots[0];
        return;
    }
    QVector<double> rx(n), ry(n);
    for (int i = 1; i < n - 1; ++i) {
        rx[i] = 4 * knots[i].x() + 2 * knots[i + 1].x();
        ry[i] = 4 * knots[i].y() + 2 * knots[i + 1].y();
    }
    rx[0] = knots[0].x() + 2 * knots[1].x();
    ry[0] = knots[0].y() + 2 * knots[1].y();
    rx[n - 1] = (8 * knots[n - 1].x() + knots[n].x()) / 2.0;
    ry[n - 1] = (8 * knots[n - 1].y() + knots[n].y()) / 2.0;
    const QVector<double> xs = firstControlPoints(rx, n);
    const QVector<double> ys = firstControlPoints(ry, n);
    for (int i = 0; i < n; ++i) {
        first[i] = QPointF(xs[i], ys[i]);
        if (i < n - 1)
            second[i] = QPointF(2 * knots[i + 1].x() - xs[i + 1], 2 * knots[i + 1].y() - ys[i + 1]);
        else
            second[i] = QPointF((knots[n].x() + xs[n - 1]) / 2, (knots[n].y() + ys[n - 1]) / 2);
    }
}

QPainterPath smoothCurvePath(const QVector<QPointF> &knots)
{
    QPainterPath path;
    if (knots.size() < 2)
        return path;
    QVector<QPointF> first, second;
    curveControlPoints(knots, first, second);
    path.moveTo(knots[0]);
    for (int i = 0; i < knots.size() - 1; ++i)
        path.cubicTo(first[i], second[i], knots[i + 1]);
    return path;
}

QPixmap tintPixmap(const QPixmap &source, int alpha)
{
    const QImage src = source.toImage();
    QImage out = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(out.rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, src);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(out.rect(), QColor(0, 0, 0, alpha));
    p.end();
    return QPixmap::fromImage(out);
}
