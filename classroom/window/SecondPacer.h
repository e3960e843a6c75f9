#pragma once
// Lets at most one queued call run per clock second without blocking the
// event loop. A call whose second equals the second stored by the previous
// call waits until the clock has moved on; calls that arrive meanwhile queue
// behind it and keep their order. As with a handler that waited in place, a
// call that waited stores the second it arrived in, and the call behind it
// reads the clock when its turn comes, so it may follow at once.

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class SecondPacer : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    // pollMs: how often a waiting call looks at the clock again.
    explicit SecondPacer(int pollMs, QObject *parent = nullptr);

    // Whole seconds; the wall clock unless set.
    void setClock(Clock clock);
    void submit(std::function<void()> call);
    int pending() const { return int(m_queue.size()); }

private:
    void pump();

    struct Entry {
        std::function<void()> call;
        qint64 second = -1;
    };
    std::deque<Entry> m_queue;
    Clock m_clock;
    qint64 m_last = 0;
    bool m_running = false;
    QTimer m_poll;
};
