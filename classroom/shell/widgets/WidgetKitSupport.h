#pragma once
// What the classroom's widget kit needs from the rest of the program: the main
// window it anchors toasts, message boxes and masks to, its right column, the
// product title and the alpha helper. Kept in one place so the kit itself
// stays free of the main window's headers.

#include <QPixmap>
#include <QPointer>

class QWidget;

namespace zor::widgets {

// The classroom's main window, or none while it does not exist.
QWidget *anchorWindow();
// Width of the main window's right column (0 when there is none).
int anchorRightColumnWidth();

// Tests (and tools without a main window) can name the anchor explicitly;
// a null window goes back to the program's main window.
void setAnchorOverride(QWidget *window, QWidget *rightColumn);

// The window title of the classroom's top-level windows.
void applyAppTitle(QWidget *widget);

// A copy of `pixmap` whose alpha channel is multiplied by alpha / 255.
QPixmap alphaPixmap(const QPixmap &pixmap, int alpha);

}  // namespace zor::widgets
