#include "RepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

RepaintPacer::RepaintPacer(QWidget *window, int gapMs) : QObject(window), m_window(window), m_gapMs(gapMs)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RepaintPacer::release);
    window->installEventFilter(this);
}

bool RepaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    // The widget repaint manager asks for a repaint of the whole window with
    // one posted UpdateRequest and asks again only once that one has been
    // handled: holding it holds every change made meanwhile.
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    const qint64 now = m_clock.elapsed();
    if (event == m_released) {
        m_released = nullptr;
        m_lastRepaint = now;
        return false;
    }
    if (m_timer.isActive())
        return true;
    const qint64 since = m_lastRepaint < 0 ? m_gapMs : now - m_lastRepaint;
    if (since >= m_gapMs || QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_lastRepaint = now;
        return false;
    }
    ++m_held;
    m_timer.start(int(m_gapMs - since));
    return true;
}

void RepaintPacer::release()
{
    // Posted like the repaint manager's own request, so input and timers
    // queued before it still come first.
    m_released = new QEvent(QEvent::UpdateRequest);
    QCoreApplication::postEvent(m_window, m_released, Qt::LowEventPriority);
}
