#pragma once
// Where the classroom's widget kit anchors its toasts, message boxes and
// masks: the main window and its right column.

class QWidget;

namespace zor::widgets {

// The classroom's main window (StuMainWindow::instance()), or the window
// named by setAnchorOverride; none while neither exists.
QWidget *anchorWindow();
// Width of the anchor's right column ("bodyRightArea"), 0 when it has none.
int anchorRightColumnWidth();

// Names the anchor explicitly (tests and tools without a main window); a null
// window goes back to the classroom's main window.
void setAnchorOverride(QWidget *window, QWidget *rightColumn);

}  // namespace zor::widgets
