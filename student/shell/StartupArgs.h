#pragma once
// The web-engine switches the student program adds to its own arguments
// before the application object exists.

#include <QByteArrayList>

namespace StartupArgs {

// setting.ini [WebEngine], shared with the classroom program; all off unless
// set ("true" or "1").
struct Options {
    bool remoteDebugging = false;      // RemoteDebugging
    int remoteDebuggingPort = 9925;    // RemoteDebuggingPort
    bool relaxedWebSecurity = false;   // RelaxedWebSecurity
};
Options readOptions();

// The debugging port listens on the loopback address only; set before the
// application object exists.
void restrictDebuggingToLoopback(const Options &options);

// The switches in their order. There is no Flash plug-in and no Windows
// platform plug-in here, so those entries are not added.
QByteArrayList switches(const Options &options);

// Copies argv and appends the switches into a process-wide vector that stays
// valid for the life of the process; argc becomes the new count.
char **build(int &argc, char **argv, const Options &options);

}  // namespace StartupArgs
