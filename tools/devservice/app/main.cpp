// zor_devservice: the lesson service's HTTP API and the student program's
// control server on 127.0.0.1, for the run script and the tests.

#include "DevService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <csignal>
#include <unistd.h>

static int s_signalPipe[2] = {-1, -1};

static void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(s_signalPipe[1], &c, 1);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName("zor_devservice");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local development service");
    parser.addHelpOption();
    QCommandLineOption stateDir("state-dir", "Folder for the address file, start parameter and request log.", "dir");
    QCommandLineOption appDir("app-dir", "The programs' folder, where ca-bundle.crt is written.", "dir");
    QCommandLineOption lesson("lesson", "JSON file that replaces values of the built-in lesson.", "file");
    QCommandLineOption httpsPort("https-port", "HTTPS port (default: any free port).", "port", "0");
    QCommandLineOption httpPort("http-port", "Plain HTTP port (default: any free port).", "port", "0");
    QCommandLineOption ipcName("ipc-name", "Name of the control server the classroom connects to.", "name");
    QCommandLineOption noControl("no-control", "Do not serve the control channel.");
    QCommandLineOption plain("plain-urls", "Give the programs http:// URLs instead of https://.");
    QCommandLineOption autoEnter("auto-enter", "The student start page signs in and enters class by itself after a countdown.");
    QCommandLineOption soak("soak",
                            "Play a soak lesson of the given length instead of the lesson script, restarting the "
                            "chat server, the relay and the media room meanwhile: "
                            "minutes[:notices,strokes per second[:chat,relay,media restarts]] "
                            "(defaults 10,20 and 2,2,1).",
                            "plan");
    parser.addOptions({stateDir, appDir, lesson, httpsPort, httpPort, ipcName, noControl, plain, autoEnter, soak});
    parser.process(app);

    zor::dev::Options options;
    options.stateDir = parser.value(stateDir);
    options.appDir = parser.value(appDir);
    options.lessonFile = parser.value(lesson);
    options.httpsPort = quint16(parser.value(httpsPort).toUInt());
    options.httpPort = quint16(parser.value(httpPort).toUInt());
    options.ipcName = parser.value(ipcName);
    options.controlServer = !parser.isSet(noControl);
    options.plainUrls = parser.isSet(plain);
    options.autoEnter = parser.isSet(autoEnter);
    if (parser.isSet(soak)) {
        zor::dev::SoakPlan plan;
        QString why;
        if (!zor::dev::SoakPlan::parse(parser.value(soak), &plan, &why)) {
            qCritical().noquote() << "[devservice]" << why;
            return 2;
        }
        options.soak = plan;
    }

    zor::dev::DevService service(options);
    QString error;
    if (!service.start(&error)) {
        qCritical().noquote() << "[devservice] cannot start:" << error;
        return 1;
    }

    // SIGTERM and SIGINT end the event loop so the servers close cleanly.
    if (::pipe(s_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
            qInfo().noquote() << "[devservice] stopping";
            app.quit();
        });
    }
    return app.exec();
}
