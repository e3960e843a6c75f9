#pragma once
// Bounded waits for tests: never wait without a limit.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <functional>

namespace zortest {

// Spins the event loop until pred() holds or timeoutMs passes.
inline bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline bool waitForFile(const QString &path, int timeoutMs = 5000)
{
    return waitUntil([&] { return QFile::exists(path); }, timeoutMs);
}

}  // namespace zortest
