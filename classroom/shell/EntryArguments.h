#pragma once
// The argument vector of the classroom entry: the caller's arguments followed
// by the web-engine switches, and the count of real arguments behind them.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace EntryArguments {

// Switches that setting.ini [WebEngine] turns on; all off by default.
struct Options {
    bool remoteDebugging = false;      // RemoteDebugging
    int remoteDebuggingPort = 9926;    // RemoteDebuggingPort
    bool relaxedWebSecurity = false;   // RelaxedWebSecurity
};
Options readOptions();

// When remote debugging is on, binds the web engine's debugging server to
// the loopback address only (QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:<port>).
void restrictDebuggingToLoopback(const Options &options);

// The switches behind the caller's arguments, in their order. The Flash
// plug-in and the Windows platform switch have no meaning here and are not
// added.
QList<QByteArray> switches(const Options &options);

// A new vector (allocated once, kept for the life of the process) of the
// caller's arguments plus the switches; argc becomes the new count.
char **extend(int &argc, char **argv, const Options &options);

// The caller's own arguments, without the program and the switches added.
QStringList realArguments(const QStringList &arguments);

}  // namespace EntryArguments
