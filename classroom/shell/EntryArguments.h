#pragma once
// The argument vector of the classroom entry: the caller's arguments followed
// by the web-engine switches, and the count of real arguments behind them.

#include "WebEngineSwitches.h"

#include <QStringList>

namespace EntryArguments {

// The program's options: its own default debugging port.
struct Options : WebEngineSwitches::Options {
    Options() { remoteDebuggingPort = 9926; }
};
using WebEngineSwitches::restrictDebuggingToLoopback;
using WebEngineSwitches::switches;
using WebEngineSwitches::extend;

// setting.ini [WebEngine]; the classroom's debugging port defaults to 9926.
Options readOptions();

// The caller's own arguments, without the program and the switches added.
QStringList realArguments(const QStringList &arguments);

}  // namespace EntryArguments
