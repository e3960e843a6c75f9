// Writes three lines through the process log, then ends the way the first
// argument names: log_writer_child <ending> <folder>. The log file is
// <folder>/log.txt; the crash reporter (when asked for) writes into
// <folder>/dumps.

#include "ChildProcesses.h"
#include "CrashVault.h"
#include "ZorLog.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void crash()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
}
}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QString ending = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QCoreApplication app(argc, argv);
    if (!ZorLog::getInstance()->setLogFileInfo(folder, QStringLiteral("log.txt")))
        return 3;
    if (ending.startsWith(QLatin1String("vault-"))
        && !CrashVault_SDK::StartCrash("app", "linux", "1.0", folder + "/dumps", 3, 0))
        return 4;
    for (int i = 1; i <= 3; ++i)
        ZorLog::getInstance()->trace(__FILE__, __LINE__, "main", "line %d", i);

    if (ending == QLatin1String("return"))
        return 0;
    if (ending == QLatin1String("exit"))
        std::exit(0);
    if (ending == QLatin1String("endSelf"))
        zor::win::ChildProcesses::endSelf(0);
    if (ending == QLatin1String("segv") || ending == QLatin1String("vault-segv"))
        crash();
    if (ending == QLatin1String("abort") || ending == QLatin1String("vault-abort"))
        std::abort();
    if (ending == QLatin1String("term"))
        std::raise(SIGTERM);
    if (ending == QLatin1String("destroy")) {
        ZorLog::destroyInstance();
        std::_Exit(0);
    }
    return 5;
}
