#include "DownloadGuard.h"

#include <QMutex>

namespace {

struct Timing {
    int windowMs = 10000;
    qint64 minBytesPerWindow = 4096;
    int totalMs = 60 * 60 * 1000;
    int manifestTotalMs = 60 * 1000;
    qint64 floorBytesPerSecond = DownloadLimits::kFloorBytesPerSecond;
    int sizedMinimumMs = DownloadLimits::kSizedMinimumMs;
};

QMutex g_timingLock;
Timing g_timing;

int sizedTotalMs(const Timing &t, qint64 size)
{
    const qint64 ms = qMax<qint64>(0, size) / t.floorBytesPerSecond * 1000
                      + qMax<qint64>(0, size) % t.floorBytesPerSecond * 1000 / t.floorBytesPerSecond;
    return int(qMin<qint64>(t.totalMs, qMax<qint64>(t.sizedMinimumMs, ms)));
}

DownloadLimits make(qint64 maxBytes, bool manifest)
{
    QMutexLocker lock(&g_timingLock);
    DownloadLimits l;
    l.maxBytes = maxBytes;
    l.windowMs = g_timing.windowMs;
    l.minBytesPerWindow = g_timing.minBytesPerWindow;
    l.totalMs = manifest ? qMin(g_timing.totalMs, g_timing.manifestTotalMs) : g_timing.totalMs;
    l.floorBytesPerSecond = g_timing.floorBytesPerSecond;
    l.floorAfterMs = g_timing.sizedMinimumMs;
    return l;
}

}  // namespace

DownloadLimits DownloadLimits::manifest() { return make(kManifestBytes, true); }

DownloadLimits DownloadLimits::exactly(qint64 size)
{
    DownloadLimits l = make(qMax<qint64>(0, size), false);
    l.totalMs = qMin(l.totalMs, totalMsForSize(size));
    return l;
}

int DownloadLimits::totalMsForSize(qint64 size)
{
    QMutexLocker lock(&g_timingLock);
    return sizedTotalMs(g_timing, size);
}

void DownloadLimits::setSizeRuleForTest(qint64 floorBytesPerSecond, int minimumMs)
{
    QMutexLocker lock(&g_timingLock);
    if (floorBytesPerSecond > 0)
        g_timing.floorBytesPerSecond = floorBytesPerSecond;
    if (minimumMs > 0)
        g_timing.sizedMinimumMs = minimumMs;
}

DownloadLimits DownloadLimits::atMost(qint64 maxBytes) { return make(qMax<qint64>(0, maxBytes), false); }

void DownloadLimits::setTiming(int windowMs, qint64 minBytesPerWindow, int totalMs)
{
    QMutexLocker lock(&g_timingLock);
    if (windowMs > 0)
        g_timing.windowMs = windowMs;
    if (minBytesPerWindow > 0)
        g_timing.minBytesPerWindow = minBytesPerWindow;
    if (totalMs > 0)
        g_timing.totalMs = totalMs;
}

void DownloadLimits::resetTiming()
{
    QMutexLocker lock(&g_timingLock);
    g_timing = Timing();
}

void DownloadGuard::start(qint64 nowMs)
{
    m_startedMs = nowMs;
    m_windowStartMs = nowMs;
    m_windowStartBytes = 0;
}

DownloadGuard::Verdict DownloadGuard::announced(qint64 length)
{
    if (length > m_limits.maxBytes)
        return TooLarge;
    m_announced = qMax<qint64>(-1, length);
    m_limits.totalMs = length >= 0 ? qMin(m_baseTotalMs, DownloadLimits::totalMsForSize(length)) : m_baseTotalMs;
    return Going;
}

DownloadGuard::Verdict DownloadGuard::check(qint64 received, qint64 nowMs)
{
    if (received > m_limits.maxBytes)
        return TooLarge;
    const qint64 elapsed = nowMs - m_startedMs;
    if (elapsed >= m_limits.totalMs)
        return TimedOut;
    // All that was announced is in: nothing is late any more; the reply's
    // end is awaited within the overall limit.
    if (m_announced >= 0 && received >= m_announced)
        return Going;
    // The average since the start, whatever was announced: a drip that keeps
    // each window alive cannot stretch a transfer to the hour.
    if (elapsed >= m_limits.floorAfterMs && received < m_limits.floorBytesPerSecond * elapsed / 1000)
        return TooSlow;
    // Whole windows, one after the other: the bytes of a window are counted
    // when it ends, so single bytes cannot keep a starved transfer alive.
    if (nowMs - m_windowStartMs >= m_limits.windowMs) {
        if (received - m_windowStartBytes < m_limits.minBytesPerWindow)
            return Stalled;
        m_windowStartMs = nowMs;
        m_windowStartBytes = received;
    }
    return Going;
}

int DownloadGuard::tickMs() const
{
    return qBound(10, m_limits.windowMs / 4, 1000);
}

QString DownloadGuard::describe(Verdict v)
{
    switch (v) {
    case Going:
        return QString();
    case TooLarge:
        return QStringLiteral("more data than the download may hold");
    case Stalled:
        return QStringLiteral("the transfer stalled");
    case TimedOut:
        return QStringLiteral("the transfer took too long");
    case TooSlow:
        return QStringLiteral("the transfer is slower than the floor rate");
    }
    return QString();
}
