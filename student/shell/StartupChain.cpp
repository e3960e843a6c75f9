#include "StartupChain.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace StartupChain {

std::optional<int> run(const Steps &s)
{
    if (s.isRunning()) {
        qDebug() << "Application is running.";
        s.showRunningBox();
        return AlreadyRunning;
    }
    s.startTrackProcess();

    QString logFolder;
    if (!s.createLogFile(logFolder)) {
        qCritical() << "Create log file failed.";
        return LogFileFailed;
    }
    s.startLogCleanup(logFolder);

    s.loadSettings();
    if (!s.getConfig()) {
        qInfo() << "Get config failed.";
        return ConfigFailed;
    }

    // The answer reaches the start page through the consent setting; the
    // dialog never ends start-up.
    if (!s.isAgreed())
        s.showProtocolDialog();

    if (!s.update()) {
        qWarning() << "Check update failed.";
        return UpdateEnded;
    }
    s.registerQmlTypes();
    s.clearOldVersionFolders();
    s.showMainWindow();
    return std::nullopt;
}

bool runUpdateStep(const Updater &u)
{
    qInfo().noquote() << "[KX] Application::update ==> start";
    u.checkout(0);
    bool offered = false;
    for (;;) {
        const int state = u.state();
        if (state == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(2);  // no busy spin while the check runs
            continue;
        }
        if (state == 1) {
            qInfo() << "STATE_FAILED";
            break;
        }
        if (state == 2) {
            qInfo() << "STATE_NO_EXIST";
            break;
        }
        if (state == 3) {
            if (offered) {
                // The start-up offer left the state as it was: go on as
                // when there is nothing to do.
                qInfo() << "STATE_NO_EXIST";
                break;
            }
            qInfo() << "STATE_EXIST";
            u.checkOnStartup();
            offered = true;
            continue;
        }
        if (state == 4) {
            qInfo() << "STATE_READY";
            return false;
        }
        qInfo() << "Never to here.";
        break;
    }
    qInfo().noquote() << "[KX] Application::update ==> end";
    return true;
}

}  // namespace StartupChain
