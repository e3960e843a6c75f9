#include "StrokePoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Fuzzy-equal coordinates differ far less than this; only a point this close
// to a cell edge can have an equal point in the neighbouring cell.
constexpr double kEdge = 1e-3;
// Up to this many points a plain search is cheaper than the cells.
constexpr int kDirectSearch = 64;

qint64 cellOf(double v)
{
    const double f = std::floor(v);
    constexpr double lo = double(std::numeric_limits<qint32>::min());
    constexpr double hi = double(std::numeric_limits<qint32>::max());
    return qint64(f < lo ? lo : (f > hi ? hi : f));
}

quint64 cellKey(qint64 cx, qint64 cy)
{
    return (quint64(quint32(qint32(cx))) << 32) | quint32(qint32(cy));
}

// Qt's fuzzy equality holds for two coordinates only where they differ by at
// most 1e-12 times the larger of 1 and their size; twice that bound (safe
// from rounding) rules out nearly every pair before the rule itself is asked.
double fuzzyBound(double v)
{
    return 2e-12 * std::max(1.0, std::abs(v));
}

// A plain search of a short stroke.
void appendDirect(QVector<QPointF> &held, const QVector<QPointF> &added)
{
    for (const QPointF &pt : added) {
        const double bx = fuzzyBound(pt.x());
        const double by = fuzzyBound(pt.y());
        const bool known = std::any_of(held.cbegin(), held.cend(), [&](const QPointF &h) {
            return std::abs(h.x() - pt.x()) <= bx && std::abs(h.y() - pt.y()) <= by && h == pt;
        });
        if (!known)
            held.append(pt);
    }
}

}  // namespace

bool StrokePointSet::holdsNear(quint64 cell, const QPointF &pt) const
{
    for (auto it = m_cells.constFind(cell); it != m_cells.constEnd() && it.key() == cell; ++it) {
        if (it.value() == pt)
            return true;
    }
    return false;
}

bool StrokePointSet::insert(const QPointF &pt)
{
    // NaN and infinite coordinates never compare equal, not even to
    // themselves: such a point is always new.
    if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
        return true;
    const qint64 cx = cellOf(pt.x());
    const qint64 cy = cellOf(pt.y());
    const double fx = pt.x() - std::floor(pt.x());
    const double fy = pt.y() - std::floor(pt.y());
    const int x0 = fx < kEdge ? -1 : 0, x1 = fx > 1 - kEdge ? 1 : 0;
    const int y0 = fy < kEdge ? -1 : 0, y1 = fy > 1 - kEdge ? 1 : 0;
    for (int dx = x0; dx <= x1; ++dx) {
        for (int dy = y0; dy <= y1; ++dy) {
            if (holdsNear(cellKey(cx + dx, cy + dy), pt))
                return false;
        }
    }
    m_cells.insert(cellKey(cx, cy), pt);
    return true;
}

void StrokePointSet::build(const QVector<QPointF> &held)
{
    m_cells.clear();
    m_cells.reserve(held.size() * 2);
    for (const QPointF &pt : held)
        insert(pt);
}

void StrokePointSet::appendNew(QVector<QPointF> &held, const QVector<QPointF> &added)
{
    for (const QPointF &pt : added) {
        if (insert(pt))
            held.append(pt);
    }
}

void StrokePointIndex::appendNew(int id, QVector<QPointF> &held, const QVector<QPointF> &added)
{
    // Asked only when it holds something: a lookup in a table that never
    // held anything would allocate one.
    if (!m_strokes.isEmpty()) {
        auto it = m_strokes.find(id);
        if (it != m_strokes.end()) {
            it.value().appendNew(held, added);
            return;
        }
    }
    if (held.size() + added.size() <= kDirectSearch) {
        appendDirect(held, added);
        return;
    }
    StrokePointSet &cells = m_strokes[id];
    cells.build(held);
    cells.appendNew(held, added);
}

void StrokePointIndex::forget(int id)
{
    m_strokes.remove(id);
}
