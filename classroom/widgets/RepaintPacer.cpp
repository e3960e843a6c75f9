#include "RepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <cmath>
#include <ctime>

namespace {

// CPU time of the whole process: a software-GL composition runs on the GL
// library's own threads while the window thread waits for it.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

}  // namespace

RepaintPacer::RepaintPacer(QWidget *window, double costShare, int maxGapMs)
    : QObject(window), m_window(window), m_costShare(costShare), m_maxGapMs(maxGapMs)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RepaintPacer::release);
    window->installEventFilter(this);
}

int RepaintPacer::gapMs() const
{
    return qMin(m_maxGapMs, int(std::lround(m_costMs * m_costShare)));
}

bool RepaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    // The widget repaint manager asks for a repaint of the whole window with
    // one UpdateRequest and asks again only once that one has been handled:
    // holding it holds every change made meanwhile.
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_inRepaint)
        return false;
    if (m_timer.isActive())
        return true;
    const qint64 now = m_clock.elapsed();
    const qint64 since = m_lastRepaint < 0 ? gapMs() : now - m_lastRepaint;
    if (since >= gapMs() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        repaintNow(event);
        return true;
    }
    ++m_held;
    m_timer.start(int(gapMs() - since));
    return true;
}

void RepaintPacer::repaintNow(QEvent *event)
{
    // Handed on here rather than let through, to time it: painting, the
    // composition and the buffer swap all happen inside.
    const double cpuStart = processCpuMs();
    m_inRepaint = true;
    QCoreApplication::sendEvent(m_window, event);
    m_inRepaint = false;
    const double cost = processCpuMs() - cpuStart;
    m_costMs = m_costMs <= 0 ? cost : 0.75 * m_costMs + 0.25 * cost;
    m_lastRepaint = m_clock.elapsed();
}

void RepaintPacer::release()
{
    QEvent event(QEvent::UpdateRequest);
    repaintNow(&event);
}
