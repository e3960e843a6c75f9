#include "WinCompat.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zor::win {

DpiAwarenessInternalFn findSetProcessDpiAwarenessInternal() { return nullptr; }
DpiAwareFn findSetProcessDPIAware() { return nullptr; }

unsigned setThreadExecutionState(unsigned flags)
{
    static QAtomicInteger<unsigned> current(0);
    qInfo() << "[win] SetThreadExecutionState" << Qt::hex << Qt::showbase << flags
            << "(no effect on this system)";
    return current.fetchAndStoreOrdered(flags);
}

bool getVersionEx(int *major, int *minor)
{
    if (major) *major = 0;
    if (minor) *minor = 0;
    return false;
}

QString windowsVersionName()
{
    switch (windowsVersion()) {
    case WV_WINDOWS7: return QStringLiteral("WV_WINDOWS7");
    case WV_WINDOWS8: return QStringLiteral("WV_WINDOWS8");
    case WV_WINDOWS8_1: return QStringLiteral("WV_WINDOWS8_1");
    case WV_WINDOWS10: return QStringLiteral("WV_WINDOWS10");
    default: return QStringLiteral("WV_NONEKNOW_WIN");
    }
}

int windowsVersion() { return 0; }

WindowHandle findWindow(const char *className, const char *title)
{
    qInfo() << "[win] FindWindow" << className << title << ": no such window on this system";
    return 0;
}

long sendMessage(WindowHandle window, unsigned message, quintptr, quintptr)
{
    qInfo() << "[win] SendMessage" << window << message << "(no effect on this system)";
    return 0;
}

bool setWindowPos(WindowHandle window, WindowHandle, int, int, int, int, unsigned)
{
    qInfo() << "[win] SetWindowPos" << window << "(no effect on this system)";
    return false;
}

QString startParameterFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/zor_kx_student");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder + QStringLiteral("/data.json");
}

}  // namespace zor::win
