#include "SecondPacer.h"

#include <QDateTime>

SecondPacer::SecondPacer(QObject *parent)
    : QObject(parent), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &SecondPacer::pump);
}

void SecondPacer::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

int SecondPacer::addLane(int pollMs)
{
    m_lanes.push_back(Lane{pollMs, 0});
    return int(m_lanes.size()) - 1;
}

void SecondPacer::submit(std::function<void()> call)
{
    submit(-1, std::move(call));
}

void SecondPacer::submit(int lane, std::function<void()> call)
{
    if (lane >= int(m_lanes.size()))
        lane = -1;
    m_queue.push_back(Entry{std::move(call), lane, -1});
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
        if (head.lane >= 0) {
            Lane &lane = m_lanes[size_t(head.lane)];
            const qint64 now = m_clock();
            if (head.second < 0)
                head.second = now;
            if (head.second == lane.last && now == lane.last) {
                if (!m_poll.isActive())
                    m_poll.start(lane.pollMs);
                break;
            }
            lane.last = head.second;
        }
        std::function<void()> call = std::move(head.call);
        m_queue.pop_front();
        call();
    }
    m_running = false;
}
