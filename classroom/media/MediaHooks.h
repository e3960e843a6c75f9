#pragma once
// The calls the head video area, the publish manager and the settings menu
// make into their neighbours (the microphone capture and its mix source, the
// main window's default page, the board's default picture, the tablet
// settings dialog) and into tracking. One replaceable function per call; the
// defaults reach the real neighbours and tests replace single entries.

#include <QString>

#include <functional>

struct MediaHooks {
    // Tracking key event: kind 1, name, value, detail.
    std::function<void(const QString &name, const QString &value, const QString &detail)> trackKeyEvent;
    // True when the microphone capture reports that no audio device exists.
    std::function<bool()> micHasNoDevice;
    // Mutes or unmutes the microphone's mix source.
    std::function<void(bool muted)> setMicMuted;
    // The main window's default page, unless the welcome page is showing.
    std::function<void()> showDefaultPage;
    // The board's default 4:3 picture.
    std::function<void()> showDefaultBoardPicture;
    // Runs the tablet settings dialog modally; false when there is none.
    std::function<bool()> handWriteDialogExec;

    static MediaHooks &instance();
    // Puts every entry back to its default.
    static void reset();
};
