#pragma once
// What the classroom's updater does outside itself: message boxes, the
// browser, the crash reporter and starting the new build. One replaceable
// function each; tests stand in for them.

#include <QString>
#include <functional>

class UpdateDialog;

struct UpdateUi {
    // StyledMessageBox::showMessage: mask 2 shows text1, 4 text2; returns the
    // bit of the button pressed, 1 when closed.
    std::function<int(const QString &title, const QString &text, int mask, const QString &text1, const QString &text2)>
        messageBox;
    std::function<bool(const QString &url)> openUrl;
    // Hands over to the new build (absolute path) and ends this process.
    std::function<void(const QString &program)> restartInto;
    // Runs the dialog modally; returns when it has closed.
    std::function<void(UpdateDialog *dialog)> runDialog;

    static UpdateUi &instance();
    static void reset();
};
