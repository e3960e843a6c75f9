#pragma once
// Opens the replay window for the lesson whose player addresses are in the
// configuration record.

class QWidget;

namespace replay {

class ReplayPlayPage;

// Asks before replacing a replay window that is still open; the new window
// reloads the main window's page (its onReload slot) when the user closes
// it. Returns the window shown, or null when the user kept the open one.
ReplayPlayPage *openReplayWindow(QWidget *mainWindow);

}  // namespace replay
