#pragma once
// One queue for calls that must run in their order of arrival, without
// blocking the event loop. A call may belong to a pacing lane: at most one
// call of a lane runs per clock second. A lane call whose second equals the
// second stored by the lane's previous call waits until the clock has moved
// on, and every call behind it waits with it, so the order holds. As with a
// handler that waited in place, a call that waited stores the second it
// reached the head of the queue in, and the lane's next call reads the clock
// when its turn comes, so it may follow at once.

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class SecondPacer : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    explicit SecondPacer(QObject *parent = nullptr);

    // Whole seconds; the wall clock unless set.
    void setClock(Clock clock);
    // A lane with a stored second of its own; pollMs: how often a waiting
    // call of the lane looks at the clock again.
    int addLane(int pollMs);
    // A call without pacing of its own: it only waits for the calls before it.
    void submit(std::function<void()> call);
    void submit(int lane, std::function<void()> call);
    int pending() const { return int(m_queue.size()); }

private:
    void pump();

    struct Lane {
        int pollMs = 100;
        qint64 last = 0;
    };
    struct Entry {
        std::function<void()> call;
        int lane = -1;
        qint64 second = -1;
    };
    std::deque<Entry> m_queue;
    std::vector<Lane> m_lanes;
    Clock m_clock;
    bool m_running = false;
    QTimer m_poll;
};
