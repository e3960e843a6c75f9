#include "SoakTrace.h"

Q_LOGGING_CATEGORY(lcSoak, "zor.soak", QtWarningMsg)

namespace zor::soak {

StallProbe::StallProbe(QObject *parent, int tickMs, int reportMs)
    : QObject(parent), m_tickMs(tickMs), m_reportMs(reportMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StallProbe::onTick);
    m_clock.start();
    m_timer.start(tickMs);
}

void StallProbe::onTick()
{
    const qint64 now = m_clock.elapsed();
    m_worstMs = qMax(m_worstMs, now - m_lastTick - m_tickMs);
    m_lastTick = now;
    if (now - m_lastReport >= m_reportMs) {
        qCInfo(lcSoak).nospace() << "gui stall " << m_worstMs << " ms";
        m_lastReport = now;
        m_worstMs = 0;
    }
}

StallProbe *startStallProbeIfTraced(QObject *parent)
{
    if (!lcSoak().isInfoEnabled())
        return nullptr;
    return new StallProbe(parent);
}

}  // namespace zor::soak
