#pragma once
// The web-engine switches both programs add to their own arguments before
// the application object exists. setting.ini [WebEngine] turns the debugging
// port and the relaxed web security on; everything is off by default. The
// Flash plug-in and the Windows platform switch have no meaning here and are
// never added.

#include <QByteArrayList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace WebEngineSwitches {

struct Options {
    bool remoteDebugging = false;      // RemoteDebugging
    int remoteDebuggingPort = 0;       // RemoteDebuggingPort (the program's default when unset)
    bool relaxedWebSecurity = false;   // RelaxedWebSecurity
};

// Reads the three keys of group "WebEngine" through the program's settings
// reader; a port outside 1..65535 keeps the default.
using SettingReader = std::function<QVariant(const QString &group, const QString &key)>;
Options readOptions(const SettingReader &read, int defaultPort);

// When remote debugging is on, binds the web engine's debugging server to
// the loopback address only (QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:<port>).
void restrictDebuggingToLoopback(const Options &options);

// The switches behind the caller's arguments, in their order.
QByteArrayList switches(const Options &options);

// A vector of the caller's arguments plus the switches that stays valid for
// the rest of the process (QApplication keeps pointers into it); argc
// becomes the new count.
char **extend(int &argc, char **argv, const Options &options);

// True for an argument that extend() adds.
bool isAddedSwitch(const QString &arg);

}  // namespace WebEngineSwitches
