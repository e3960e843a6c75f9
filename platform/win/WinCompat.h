#pragma once
// The Windows calls the programs make, each with its Linux behaviour, so that
// the calling code keeps its shape.

#include <QString>

namespace zor::win {

// SetThreadExecutionState flags.
enum : unsigned {
    ES_SYSTEM_REQUIRED = 0x00000001u,
    ES_DISPLAY_REQUIRED = 0x00000002u,
    ES_CONTINUOUS = 0x80000000u,
};

// HRESULT of an access-denied DPI call.
constexpr long kEAccessDenied = long(0x80070005L);

// The DPI functions of user32 looked up by name. On Linux none exists (Qt
// scales from the environment), so both look-ups give null.
using DpiAwarenessInternalFn = long (*)(int level);
using DpiAwareFn = int (*)();
DpiAwarenessInternalFn findSetProcessDpiAwarenessInternal();
DpiAwareFn findSetProcessDPIAware();

// Keeps system and display awake; returns the previous state (0 when none was
// set). On Linux continuous + display required holds the desktop's screen-saver
// inhibit (org.freedesktop.ScreenSaver over the session bus) and continuous
// alone releases it; without a session bus this is logged once.
unsigned setThreadExecutionState(unsigned flags);
bool screenSaverInhibited();

// GetVersionEx: false on Linux (major and minor then 0); the system's own
// name and version are in QSysInfo there.
bool getVersionEx(int *major, int *minor);

// Name of Qt's Windows version enumerator of this system ("WV_WINDOWS10", ...);
// on Linux the running system, as systemDescription() gives it.
QString windowsVersionName();
// The running system for reports: product name and version and the kernel,
// e.g. "Debian GNU/Linux 12 (bookworm), kernel linux 6.1.0-18-amd64".
QString systemDescription();
// Qt's WV_ value of this system; 0 on Linux.
int windowsVersion();
enum WindowsVersionValue { WV_WINDOWS7 = 0x0090, WV_WINDOWS8 = 0x00a0, WV_WINDOWS8_1 = 0x00b0, WV_WINDOWS10 = 0x00c0 };

// Taskbar window messages (lock mode). No taskbar window on Linux: find gives
// 0 and the other calls log and do nothing.
using WindowHandle = quintptr;
WindowHandle findWindow(const char *className, const char *title);
long sendMessage(WindowHandle window, unsigned message, quintptr wParam, quintptr lParam);
bool setWindowPos(WindowHandle window, WindowHandle after, int x, int y, int w, int h, unsigned flags);

// The file the student program hands the classroom its start parameter in
// (the program's working folder on Windows): data.json in the per-user cache
// folder zor_kx_student, which exists (mode 0700) after the call.
QString startParameterFile();

// Clears the drop-shadow bit (CS_DROPSHADOW) of a window's class style. Linux
// windows have no class style: logged, false.
bool clearClassDropShadow(WindowHandle window);

// InternetGetConnectedState: whether the computer has a network connection.
// On Linux: a network interface other than loopback is up and running.
bool internetGetConnectedState();

}  // namespace zor::win
