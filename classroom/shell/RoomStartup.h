#pragma once
// Room entry at start-up: the main window learns the enter-room result.

class StuMainWindow;

namespace RoomStartup {

// main: connects the enter-room presenter's result to the main window
// (before the start-up routine connects the application object).
void connectEnterRoomResult(StuMainWindow *window);

}  // namespace RoomStartup
