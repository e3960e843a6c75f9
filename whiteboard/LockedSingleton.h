#pragma once
// A process-wide instance created on first use under a function-local mutex,
// checked again inside the lock, and kept until exit.

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

template <typename T> T *lockedSingleton()
{
    static QMutex mutex;
    static std::atomic<T *> self{nullptr};
    T *p = self.load(std::memory_order_acquire);
    if (!p) {
        QMutexLocker lock(&mutex);
        p = self.load(std::memory_order_relaxed);
        if (!p) {
            p = new T;
            self.store(p, std::memory_order_release);
        }
    }
    return p;
}
