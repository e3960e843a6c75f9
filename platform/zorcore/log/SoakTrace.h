#pragma once
// "zor.soak": one info line for each numbered notice a handler takes and each
// stroke of another user the board receives, for the soak run to count
// (tools/soak.sh turns it on with QT_LOGGING_RULES="zor.soak.info=true").
// Off by default: at a busy lesson's rates these lines would fill the log.

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcSoak)

namespace zor::soak {

// Measures how late a short timer on its thread fires: the thread's longest
// stall. Every report period it writes one "zor.soak" line,
// "gui stall <ms> ms", the most a tick came late in that period.
class StallProbe : public QObject {
public:
    explicit StallProbe(QObject *parent = nullptr, int tickMs = 20, int reportMs = 10000);
    // The longest lateness since the last report, in milliseconds.
    qint64 worstMs() const { return m_worstMs; }

private:
    void onTick();
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_lastReport = 0;
    qint64 m_worstMs = 0;
    int m_tickMs;
    int m_reportMs;
};

// A probe on the calling thread when "zor.soak" lines are on; otherwise none.
StallProbe *startStallProbeIfTraced(QObject *parent);

}  // namespace zor::soak
