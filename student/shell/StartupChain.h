#pragma once
// The fixed start-up steps of the student program and their exit codes.
// main() fills the steps with the application's operations; each step that
// fails ends the chain with its own code.

#include <QString>
#include <functional>
#include <optional>

namespace StartupChain {

enum ExitCode {
    LogFileFailed = 1,
    AlreadyRunning = 2,
    UpdateEnded = 3,
    ConfigFailed = 4,
};

struct Steps {
    std::function<bool()> isRunning;
    std::function<void()> showRunningBox;
    std::function<void()> startTrackProcess;
    std::function<bool(QString &logFolder)> createLogFile;
    std::function<void(const QString &logFolder)> startLogCleanup;
    std::function<void()> loadSettings;
    std::function<bool()> getConfig;
    std::function<bool()> isAgreed;
    std::function<void()> showProtocolDialog;
    std::function<bool()> update;
    std::function<void()> registerQmlTypes;
    std::function<void()> clearOldVersionFolders;
    std::function<void()> showMainWindow;
};

// Runs the steps in order. Returns the exit code when a step failed, or
// nothing when the main window is up and the event loop should run.
std::optional<int> run(const Steps &steps);

// The updater as the update step sees it: a start, a plain state
// (0 checking, 1 failed, 2 nothing to do, 3 newer version found, 4 ready to
// exit) and the start-up offer.
struct Updater {
    std::function<void(int trigger)> checkout;
    std::function<int()> state;
    std::function<void()> checkOnStartup;
};

// Polls the updater while processing events. False only when the updater
// has reached its end state 4.
bool runUpdateStep(const Updater &updater);

}  // namespace StartupChain
