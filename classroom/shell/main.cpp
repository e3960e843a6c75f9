// Entry of the live classroom. The same executable also runs as its own
// tracking process; the role is decided before anything of the classroom.

#include "EntryArguments.h"
#include "EventTrail.h"
#include "QmlTypeRegistration.h"
#include "SingleApp.h"
#include "SoakTrace.h"
#include "RoomStartup.h"
#include "StuMainWindow.h"
#include "DpiAwareness.h"
#include "WinCompat.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdlib>

int main(int argc, char *argv[])
{
    const EntryArguments::Options options = EntryArguments::readOptions();
    EntryArguments::restrictDebuggingToLoopback(options);
    char **extended = EntryArguments::extend(argc, argv, options);

    qDebug() << "process deal with dpi";
    setupDpiAwareness(1);

    // The board scene's courseware web view shares the scene's GL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApp app(argc, extended);
    QmlTypeRegistration::setMainThreadId();
    zor::win::setThreadExecutionState(zor::win::ES_CONTINUOUS | zor::win::ES_SYSTEM_REQUIRED
                                      | zor::win::ES_DISPLAY_REQUIRED);
    // Qt::AA_UseOpenGLES is not set: it has no effect once the application
    // exists, and the desktop OpenGL of this system serves the scenes.

    const track::ProcessTyep role = track::TrackGetProcessType(QCoreApplication::arguments());
    if (role == track::PROCESS_MAIN) {
        QmlTypeRegistration::registerTypes();
        if (app.isRunning()) {
            qDebug() << "The App is still Running";
            std::exit(0);
        }
        track::StartTrackProcess(QCoreApplication::arguments(), &app);
        StuMainWindow window;
        RoomStartup::connectEnterRoomResult(&window);
        if (!app.startup()) {
            qDebug() << "Failed to startup the App!";
            std::exit(-1);
        }
        window.show();
        window.init();
        // The soak's measure of how long the window's thread is kept busy.
        zor::soak::startStallProbeIfTraced(&app);
        return app.exec();
    }

    if (role == track::PROCESS_TRACK && !track::InitTrack())
        return 0;
    return app.exec();
}
