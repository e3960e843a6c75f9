#include "ChildProcesses.h"

#include "BufferedLogFile.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A LeakSanitizer build checks for leaks at exit, which _exit skips.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOR_LEAK_CHECK_AT_END 1
#endif
#endif
#if !defined(ZOR_LEAK_CHECK_AT_END) && defined(__SANITIZE_ADDRESS__)
#define ZOR_LEAK_CHECK_AT_END 1
#endif
#ifdef ZOR_LEAK_CHECK_AT_END
#include <sanitizer/lsan_interface.h>
#endif

namespace zor::win {

namespace {
QMutex g_mutex;
QHash<qint64, QString> &children()
{
    static QHash<qint64, QString> c;
    return c;
}

bool alive(qint64 pid)
{
    // Reap our own zombie so that kill(pid, 0) tells the truth.
    int status = 0;
    if (::waitpid(pid_t(pid), &status, WNOHANG) == pid_t(pid))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
}  // namespace

void ChildProcesses::add(qint64 pid, const QString &what)
{
    if (pid <= 0)
        return;
    QMutexLocker lock(&g_mutex);
    children().insert(pid, what);
}

void ChildProcesses::remove(qint64 pid)
{
    QMutexLocker lock(&g_mutex);
    children().remove(pid);
}

QList<qint64> ChildProcesses::pids()
{
    QMutexLocker lock(&g_mutex);
    return children().keys();
}

int ChildProcesses::endAll(int graceMs)
{
    QHash<qint64, QString> list;
    {
        QMutexLocker lock(&g_mutex);
        list.swap(children());
    }
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        qInfo() << "[win] ending child process" << it.key() << it.value();
        ::kill(pid_t(it.key()), SIGTERM);
    }
    QDeadlineTimer deadline(graceMs);
    QList<qint64> left = list.keys();
    while (!left.isEmpty() && !deadline.hasExpired()) {
        for (int i = left.size() - 1; i >= 0; --i) {
            if (!alive(left.at(i)))
                left.removeAt(i);
        }
        if (!left.isEmpty())
            QThread::msleep(10);
    }
    for (qint64 pid : left) {
        qInfo() << "[win] killing child process" << pid;
        ::kill(pid_t(pid), SIGKILL);
    }
    return list.size();
}

void ChildProcesses::endSelf(int code)
{
    // _exit runs no exit handlers: the buffered logs are written here.
    zor::log::BufferedLogFile::flushAll();
    ::fflush(nullptr);
#ifdef ZOR_LEAK_CHECK_AT_END
    __lsan_do_recoverable_leak_check();
#endif
    ::_exit(code);
}

}  // namespace zor::win
