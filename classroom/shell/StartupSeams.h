#pragma once
// SEAMS: the steps of the classroom's start-up that belong to the start
// parameter reader, the control channel and the enter-room request. This
// file and StartupSeams.cpp are replaced when those arrive; until then each
// seam does only what it honestly can and reports nothing it did not do.

class StuMainWindow;

namespace StartupSeams {

// main: connects the enter-room presenter's result to the main window.
// Without the presenter nothing is connected.
void connectEnterRoomResult(StuMainWindow *window);

}  // namespace StartupSeams
