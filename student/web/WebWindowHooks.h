#pragma once
// The calls the main web window makes into other windows of the student
// program (replay, device check, updater, hardware report, agreement
// dialogs, about box, printing, the title bar's log upload). Each is one
// replaceable function; where the window is not in this build the default
// logs once and gives the absent answer (nothing shown, never success).
// Tests replace single entries to observe the calls.

#include <QJsonObject>
#include <QString>
#include <functional>

class QWebEnginePage;
class QWidget;

struct WebWindowHooks {
    // Type 3: the replay window for the lesson (the player URLs are in the
    // configuration record already); opens the real window by default.
    // False when the user kept a replay window that was open.
    std::function<bool(QWidget *mainWindow)> startReplay;
    // "common.openDeviceMonitor": runs the device check modally.
    std::function<void(QWidget *mainWindow)> openDeviceCheck;
    // "common.checkUpdate": the update check or its hint.
    std::function<void(QWidget *mainWindow)> checkUpdate;
    // After the first sign-in of a run: posts the machine's device report.
    std::function<void()> postHardwareReport;
    // Types 4 and 5: shows the agreement dialog of that kind and calls
    // onClosed when it closes. False when no dialog was shown.
    std::function<bool(int kind, std::function<void()> onClosed)> showAgreement;
    // "common.aboutUs".
    std::function<void(QWidget *mainWindow)> showAbout;
    // Type 10: prints the page; false with the reason in *error when
    // nothing was printed (cancelled, failed, no page).
    std::function<bool(QWebEnginePage *page, QString *error)> printPage;
    // "common.upLoadLog" and the title bar's upload button.
    std::function<void()> uploadLog;
    std::function<void(bool visible)> setUploadButtonVisible;

    static WebWindowHooks &instance();
    // The updater installs its entry for "common.checkUpdate"; reset() keeps it.
    static void setUpdateCheck(std::function<void(QWidget *mainWindow)> entry);
    // Puts every entry back to its default.
    static void reset();
};
