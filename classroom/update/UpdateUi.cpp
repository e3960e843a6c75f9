#include "UpdateUi.h"

#include "SingleApp.h"
#include "StyledMessageBox.h"
#include "UpdateDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <cstdlib>

namespace {

UpdateUi defaults()
{
    UpdateUi ui;
    ui.messageBox = [](const QString &title, const QString &text, int mask, const QString &t1, const QString &t2) {
        return StyledMessageBox::showMessage(title, text, mask, t1, t2);
    };
    ui.openUrl = [](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); };
    ui.restartInto = [](const QString &program) {
        if (auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance()))
            app->unlock();
        const bool started = QProcess::startDetached(program, {});
        qInfo().noquote() << "[UpdateDialog] started the new build:" << program << started;
        std::_Exit(0);
    };
    ui.runDialog = [](UpdateDialog *dialog) { dialog->exec(); };
    return ui;
}

}  // namespace

UpdateUi &UpdateUi::instance()
{
    static UpdateUi ui = defaults();
    return ui;
}

void UpdateUi::reset() { instance() = defaults(); }
