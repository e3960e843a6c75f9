#include "WinCompat.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QSysInfo>

namespace zor::win {

DpiAwarenessInternalFn findSetProcessDpiAwarenessInternal() { return nullptr; }
DpiAwareFn findSetProcessDPIAware() { return nullptr; }

namespace {

// The desktop's screen-saver inhibit: held while the display is required.
struct ScreenSaverInhibit {
    QMutex mutex;
    bool held = false;
    uint cookie = 0;
    bool saidNoBus = false;
};

ScreenSaverInhibit &inhibit()
{
    static ScreenSaverInhibit s;
    return s;
}

void setDisplayRequired(bool required)
{
    ScreenSaverInhibit &s = inhibit();
    QMutexLocker lock(&s.mutex);
    if (required == s.held)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (!s.saidNoBus)
            qInfo() << "[win] no session bus: the screen saver cannot be held off";
        s.saidNoBus = true;
        return;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (required) {
        const QDBusReply<uint> reply =
            saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), QStringLiteral("lesson in progress"));
        if (!reply.isValid()) {
            qInfo() << "[win] screen-saver inhibit refused:" << reply.error().message();
            return;
        }
        s.cookie = reply.value();
        s.held = true;
        qInfo() << "[win] screen saver held off";
    } else {
        saver.call(QStringLiteral("UnInhibit"), s.cookie);
        s.held = false;
        s.cookie = 0;
        qInfo() << "[win] screen saver released";
    }
}

}  // namespace

unsigned setThreadExecutionState(unsigned flags)
{
    static QAtomicInteger<unsigned> current(0);
    qInfo() << "[win] SetThreadExecutionState" << Qt::hex << Qt::showbase << flags;
    // Continuous with the display required holds the desktop's screen-saver
    // inhibit; continuous alone gives it back.
    if (flags & ES_CONTINUOUS)
        setDisplayRequired(flags & ES_DISPLAY_REQUIRED);
    return current.fetchAndStoreOrdered(flags);
}

bool screenSaverInhibited()
{
    ScreenSaverInhibit &s = inhibit();
    QMutexLocker lock(&s.mutex);
    return s.held;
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
    default: return systemDescription();
    }
}

QString systemDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelType() + ' '
        + QSysInfo::kernelVersion();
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

bool clearClassDropShadow(WindowHandle window)
{
    qInfo() << "[win] class drop shadow of" << window << "left as is (no window classes on this system)";
    return false;
}

bool internetGetConnectedState()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool connected = false;
    for (ifaddrs *a = list; a && !connected; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        connected = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return connected;
}

}  // namespace zor::win
