#include "SecondPacer.h"

#include <QDateTime>

SecondPacer::SecondPacer(int pollMs, QObject *parent)
    : QObject(parent), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    m_poll.setSingleShot(true);
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &SecondPacer::pump);
}

void SecondPacer::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void SecondPacer::submit(std::function<void()> call)
{
    m_queue.push_back(Entry{std::move(call), -1});
    pump();
}

void SecondPacer::pump()
{
    // A call may submit again; the outer loop releases what it queued.
    if (m_running)
        return;
    m_running = true;
    while (!m_queue.empty()) {
        Entry &head = m_queue.front();
        const qint64 now = m_clock();
        if (head.second < 0)
            head.second = now;
        if (head.second == m_last && now == m_last) {
            if (!m_poll.isActive())
                m_poll.start();
            break;
        }
        m_last = head.second;
        std::function<void()> call = std::move(head.call);
        m_queue.pop_front();
        call();
    }
    m_running = false;
}
