#pragma once
// The points a stored pen stroke already holds, for merging new pieces into
// it in time proportional to the piece rather than to the stroke.

#include <QHash>
#include <QPointF>
#include <QVector>

class StrokePointSet {
public:
    // Appends to `held` every point of `added` that it does not hold yet
    // (Qt's fuzzy point equality). The set must describe `held`: seed it
    // with reset() when the stroke is first stored. Short strokes are
    // searched directly; the cells are built once a stroke grows past that.
    void appendNew(QVector<QPointF> &held, const QVector<QPointF> &added);
    void reset(const QVector<QPointF> &held);

private:
    bool insert(const QPointF &pt);
    bool holdsNear(quint64 cell, const QPointF &pt) const;

    // Points by the unit cell they fall in. Two points that compare equal
    // lie in the same or a neighbouring cell.
    QMultiHash<quint64, QPointF> m_cells;
    bool m_indexed = false;
};
