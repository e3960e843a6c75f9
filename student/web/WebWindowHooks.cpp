#include "WebWindowHooks.h"

#include "ReplayStarter.h"

#include <QDebug>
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

WebWindowHooks defaults()
{
    WebWindowHooks h;
    h.startReplay = [](QWidget *mainWindow) { replay::openReplayWindow(mainWindow); };
    h.openDeviceCheck = [](QWidget *) { notBuilt("device check"); };
    h.checkUpdate = [](QWidget *) { notBuilt("update check"); };
    h.postHardwareReport = [] { notBuilt("hardware report"); };
    h.showAgreement = [](int, std::function<void()>) {
        notBuilt("agreement dialog");
        return false;
    };
    h.showAbout = [](QWidget *) { notBuilt("about box"); };
    h.printPage = [](QWebEnginePage *) {
        notBuilt("page printing");
        return false;
    };
    h.uploadLog = [] { notBuilt("log upload"); };
    h.setUploadButtonVisible = [](bool) { notBuilt("title bar"); };
    return h;
}

}  // namespace

WebWindowHooks &WebWindowHooks::instance()
{
    static WebWindowHooks hooks = defaults();
    return hooks;
}

void WebWindowHooks::reset() { instance() = defaults(); }
