#include "StartupSeams.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

namespace StartupSeams {

namespace {
StartupChain::Updater &installedUpdater()
{
    static StartupChain::Updater u;
    return u;
}
}  // namespace

void setUpdater(StartupChain::Updater updater) { installedUpdater() = std::move(updater); }

StartupChain::Updater updater()
{
    if (installedUpdater().checkout)
        return installedUpdater();
    StartupChain::Updater u;
    u.checkout = [](int) { qInfo() << "[StartupSeams][updater] no updater in this build; nothing to check"; };
    u.state = [] { return 2; };
    u.checkOnStartup = [] {};
    return u;
}

namespace {
std::function<QWidget *()> &mainWindowFactory()
{
    static std::function<QWidget *()> factory;
    return factory;
}
}  // namespace

void setMainWindowFactory(std::function<QWidget *()> factory) { mainWindowFactory() = std::move(factory); }

QWidget *createMainWindow()
{
    const auto &factory = mainWindowFactory();
    if (!factory) {
        qCritical() << "[StartupSeams][createMainWindow] no main window set";
        return nullptr;
    }
    return factory();
}

}  // namespace StartupSeams
