#pragma once
// Processes this program started and must end when it ends (tracking process,
// local web server, uploader). Ending goes by process id, never by name.

#include <QList>
#include <QString>

namespace zor::win {

class ChildProcesses {
public:
    static void add(qint64 pid, const QString &what);
    static void remove(qint64 pid);
    static QList<qint64> pids();
    // Asks every registered child to end (SIGTERM), waits up to graceMs for
    // them, then kills what is left (SIGKILL). Returns how many were ended.
    static int endAll(int graceMs = 500);
    // Ends this process at once with the given code; no clean-up runs.
    [[noreturn]] static void endSelf(int code = 0);
};

}  // namespace zor::win
