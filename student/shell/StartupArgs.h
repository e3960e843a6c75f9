#pragma once
// The web-engine switches the student program adds to its own arguments
// before the application object exists.

#include <QByteArrayList>

namespace StartupArgs {

struct Options {
    bool remoteDebugging = false;     // "--remote-debugging-port=9925" (bound to loopback by the engine)
    bool relaxedWebSecurity = false;  // "--disable-web-security", "--allow-running-insecure-content"
};

// Both off unless setting.ini says otherwise: [debug] RemoteDebugging and
// [debug] RelaxedWebSecurity, "true" or "1".
Options readOptions();

// The switches in their order. There is no Flash plug-in and no Windows
// platform plug-in here, so those entries are not added.
QByteArrayList switches(const Options &options);

// Copies argv and appends the switches into a process-wide vector that stays
// valid for the life of the process; argc becomes the new count.
char **build(int &argc, char **argv, const Options &options);

}  // namespace StartupArgs
