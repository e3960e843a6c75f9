#pragma once
// The web-engine switches the student program adds to its own arguments
// before the application object exists.

#include "WebEngineSwitches.h"

namespace StartupArgs {

// The program's options: its own default debugging port.
struct Options : WebEngineSwitches::Options {
    Options() { remoteDebuggingPort = 9925; }
};
using WebEngineSwitches::restrictDebuggingToLoopback;
using WebEngineSwitches::switches;

// setting.ini [WebEngine], shared with the classroom program; the student
// program's debugging port defaults to 9925.
Options readOptions();

// Copies argv and appends the switches into a process-wide vector that stays
// valid for the life of the process; argc becomes the new count.
inline char **build(int &argc, char **argv, const Options &options)
{
    return WebEngineSwitches::extend(argc, argv, options);
}

}  // namespace StartupArgs
