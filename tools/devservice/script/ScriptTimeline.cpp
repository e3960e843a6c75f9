#include "ScriptTimeline.h"

#include <QPointer>

#include <algorithm>

namespace zor {
namespace dev {

ScriptTimeline::ScriptTimeline(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScriptTimeline::playDue);
}

void ScriptTimeline::add(qint64 atMs, std::function<void()> action)
{
    const qint64 at = std::max<qint64>(0, atMs);
    // After the last step with the same or an earlier time, so ties keep
    // the order they were added in; never before a step already played.
    auto pos = std::upper_bound(m_steps.begin() + qint64(m_next), m_steps.end(), at,
                                [](qint64 t, const auto &step) { return t < step.first; });
    m_steps.insert(pos, {at, std::move(action)});
    if (m_started && !m_timer.isActive())
        m_timer.start(0);
}

void ScriptTimeline::start()
{
    m_started = true;
    m_clock.start();
    m_timer.start(0);
}

void ScriptTimeline::playDue()
{
    while (m_next < m_steps.size()) {
        const qint64 wait = m_steps[m_next].first - m_clock.elapsed();
        if (wait > 0) {
            m_timer.start(int(std::min<qint64>(wait, 24 * 3600 * 1000)));
            return;
        }
        // Moved out first: the action may add steps, or delete the timeline
        // (through its parent), which ends the walk.
        std::function<void()> action = std::move(m_steps[m_next].second);
        ++m_next;
        QPointer<ScriptTimeline> alive(this);
        action();
        if (!alive)
            return;
    }
    if (m_deleteWhenFinished)
        deleteLater();
}

}  // namespace dev
}  // namespace zor
