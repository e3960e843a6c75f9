#include "WebWindowHooks.h"

#include "AboutDialog.h"
#include "CourseListTitle.h"
#include "DeviceDetect.h"
#include "VolumeLabel.h"
#include "HardwareResultView.h"
#include "PrintHandler.h"
#include "PrivacyDialog.h"
#include "WebMainWindow.h"
#include "ReplayStarter.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace {

void notBuilt(const char *what)
{
    static QSet<QByteArray> said;
    if (said.contains(what))
        return;
    said.insert(what);
    qInfo().noquote() << "[WebWindowHooks]" << what << "is not part of this build; nothing done";
}

std::function<void(QWidget *)> &updateCheckEntry()
{
    static std::function<void(QWidget *)> entry;
    return entry;
}

WebWindowHooks defaults()
{
    WebWindowHooks h;
    h.startReplay = [](QWidget *mainWindow) { return replay::openReplayWindow(mainWindow) != nullptr; };
    h.openDeviceCheck = [](QWidget *) { DeviceDetect::openModal(); };
    if (updateCheckEntry())
        h.checkUpdate = updateCheckEntry();
    else
        h.checkUpdate = [](QWidget *) { notBuilt("update check"); };
    // The notice lives with the web window; one report per call.
    h.postHardwareReport = [] {
        static QPointer<HardwareResultView> view;
        if (!view)
            view = new HardwareResultView(WebMainWindow::mainWindow());
        view->postDeviceInfo();
    };
    h.showAgreement = [](int kind, std::function<void()> onClosed) {
        auto *dialog = new PrivacyDialog(kind, nullptr);
        QObject::connect(dialog, &PrivacyDialog::sigClosed, dialog, [onClosed] {
            if (onClosed)
                onClosed();
        });
        dialog->show();
        return true;
    };
    h.showAbout = [](QWidget *) {
        auto *about = new AboutDialog(nullptr);
        about->setTitle(QStringLiteral("关于我们"), QStringLiteral("color: #000000;"));
        about->setFixedSize(492, 385);
        about->setModal(true);
        about->show();
    };
    h.printPage = [](QWebEnginePage *page, QString *error) {
        PrintHandler handler;
        handler.setPage(page);
        const bool printed = handler.print();
        if (error)
            *error = handler.lastError();
        return printed;
    };
    h.uploadLog = [] {
        if (WebMainWindow *window = WebMainWindow::mainWindow())
            window->titleBar()->onUploadLog();
    };
    h.setUploadButtonVisible = [](bool visible) {
        if (WebMainWindow *window = WebMainWindow::mainWindow())
            window->titleBar()->setUploadButtonVisible(visible);
    };
    return h;
}

}  // namespace

WebWindowHooks &WebWindowHooks::instance()
{
    static WebWindowHooks hooks = defaults();
    return hooks;
}

void WebWindowHooks::setUpdateCheck(std::function<void(QWidget *)> entry)
{
    updateCheckEntry() = entry;
    instance().checkUpdate = defaults().checkUpdate;
}

void WebWindowHooks::reset() { instance() = defaults(); }
