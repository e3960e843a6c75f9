#pragma once
// What bootrun does: find the installed version beside itself and start the
// student program of that version, without waiting for it.

#include <functional>
#include <string>

namespace bootrun {

// Shown when the program cannot be started.
extern const char kErrorCaption[];
extern const char kErrorText[];

using ErrorReporter = std::function<void(const std::string &caption, const std::string &text)>;

// Starts `programPath` with no arguments in a session of its own, with its
// standard streams on /dev/null and the launcher's environment and working
// folder; returns at once with the new process id, or -1 when it could not
// be started.
long startProcess(const std::string &programPath);

// The running executable's own path.
std::string ownExecutablePath();

// Resolves "<folder of launcherPath>/<ver>/<name>" from the folder's
// config.ini and starts it. The program must be a regular file inside the
// launcher's folder, named by a plain "name" under a dotted-decimal "ver";
// anything else is reported like a failed start. Returns the process id or -1.
long runLauncher(const std::string &launcherPath, const ErrorReporter &reportError);

}  // namespace bootrun
