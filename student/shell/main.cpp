// zorjw1v1_Student: the student program, or its tracking process.
#include "Application.h"
#include "DpiAwareness.h"
#include "EventTrail.h"
#include "LogHandleThead.h"
#include "MainQuickWidget.h"
#include "StartupArgs.h"
#include "StartupChain.h"
#include "StartupSeams.h"
#include "UpdateManager.h"
#include "VersionFolders.h"
#include "WebMainWindow.h"

#include <QDebug>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    qDebug() << "process deal with dpi";
    setupDpiAwareness(1);
    const StartupArgs::Options options = StartupArgs::readOptions();
    StartupArgs::restrictDebuggingToLoopback(options);
    char **args = StartupArgs::build(argc, argv, options);
    // The web engine needs shared contexts before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, args);

    const int role = track::TrackGetProcessType(QCoreApplication::arguments());
    if (role != 0) {
        if (role == 1 && !track::InitTrack())
            return 0;
        return app.exec();
    }

    StartupChain::Steps steps;
    steps.isRunning = [&] { return app.isRunning(); };
    steps.showRunningBox = [] { Application::showRunningBox(); };
    steps.startTrackProcess = [&] { track::StartTrackProcess(QCoreApplication::arguments(), &app); };
    steps.createLogFile = [](QString &folder) { return createLogFile(folder); };
    steps.startLogCleanup = [](const QString &folder) {
        auto *cleanup = new LogHandleThead(folder);
        QObject::connect(cleanup, &QThread::finished, cleanup, &QObject::deleteLater);
        cleanup->start(QThread::InheritPriority);
    };
    steps.loadSettings = [&] { app.loadSettings(); };
    steps.getConfig = [&] { return app.getConfig(); };
    steps.isAgreed = [&] { return app.isAgreed(); };
    steps.showProtocolDialog = [&] { app.showProtocolDialog(); };
    steps.update = [&] { return app.update(); };
    steps.registerQmlTypes = [] { replay::registerQmlTypes(); };
    steps.clearOldVersionFolders = [] {
        VersionFolders::clearOldVersionFolders(QCoreApplication::applicationFilePath());
    };
    installUpdater();
    StartupSeams::setMainWindowFactory([] { return new WebMainWindow; });
    steps.showMainWindow = [&] { app.showMainWindow(); };

    if (const std::optional<int> exitCode = StartupChain::run(steps))
        return *exitCode;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return app.exec();
}
