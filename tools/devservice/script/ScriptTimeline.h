#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace zor {
namespace dev {

// Plays a script's steps at their times ("at", in ms from start()), in the
// order of those times, ties in the order added. One precise timer walks the
// steps: a timer per step does not keep the order, because Qt's timers from
// two seconds on are coarse and may fire up to 5% early or late, so a pen-up
// at 4300 ms could come after the point at 4310 ms that ends the stroke.
// Destroying the timeline (or its parent) drops the steps not yet played.
class ScriptTimeline : public QObject {
public:
    explicit ScriptTimeline(QObject *parent = nullptr);

    void add(qint64 atMs, std::function<void()> action);
    // Starts the clock; steps added later still play in time order.
    void start();
    bool isFinished() const { return m_started && m_next >= m_steps.size(); }

    // With this set, the timeline deletes itself after its last step.
    void setDeleteWhenFinished(bool on) { m_deleteWhenFinished = on; }

private:
    void playDue();

    std::vector<std::pair<qint64, std::function<void()>>> m_steps;
    size_t m_next = 0;
    bool m_started = false;
    bool m_deleteWhenFinished = false;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

}  // namespace dev
}  // namespace zor
