#pragma once
// The points the stored pen strokes of a page already hold, for merging new
// pieces into a stroke in time proportional to the piece rather than to the
// stroke.

#include <QHash>
#include <QPointF>
#include <QVector>

// The cells of one long stroke: its points by the unit cell they fall in.
class StrokePointSet {
public:
    // Describes `held`; afterwards `held` must change only through appendNew.
    void build(const QVector<QPointF> &held);
    // Appends to `held` every point of `added` that it does not hold yet.
    void appendNew(QVector<QPointF> &held, const QVector<QPointF> &added);

private:
    bool insert(const QPointF &pt);
    bool holdsNear(quint64 cell, const QPointF &pt) const;

    // Two points that compare equal lie in the same or a neighbouring cell.
    QMultiHash<quint64, QPointF> m_cells;
};

// The strokes of one side of a page (own or others'), by graphic id. Short
// strokes are searched directly and have no entry here (no allocation for
// them); a stroke gets its cells once it grows past that.
class StrokePointIndex {
public:
    // Appends to `held`, the points of stroke `id`, every point of `added`
    // that it does not hold yet (Qt's fuzzy point equality).
    void appendNew(int id, QVector<QPointF> &held, const QVector<QPointF> &added);
    // Stroke `id` was stored anew or is gone: its cells no longer describe it.
    void forget(int id);

private:
    QHash<int, StrokePointSet> m_strokes;
};
