// Stands in for the classroom when the starter is tested: records how it was
// started (arguments, the start parameter file and its mode) to
// $STAND_IN_RECORD, then acts by $STAND_IN_MODE:
//   "connect"  connect to the parameter's ipcName, send each line of
//              $STAND_IN_LINES (separated by "|") ended by "\r\n", then wait
//              for $STAND_IN_EXIT_AFTER ms and end with $STAND_IN_EXIT; with
//              $STAND_IN_LAST_LINE set, that line is sent at the end, right
//              before the process ends (as the classroom's leave message);
//   "stubborn" ignore SIGTERM and run until killed;
//   "output"   write $STAND_IN_OUTPUT to stdout and end with $STAND_IN_EXIT.
#include "PrivateSocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString paramPath = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/zor_kx_student/data.json");
    QFile param(paramPath);
    const QByteArray bytes = param.open(QIODevice::ReadOnly) ? param.readAll() : QByteArray();
    QJsonObject record{
        {"args", QJsonArray::fromStringList(app.arguments().mid(1))},
        {"param", QString::fromUtf8(bytes)},
        {"mode", int(QFileInfo(paramPath).permissions() & 0x0FFF)},
        {"pid", QCoreApplication::applicationPid()},
    };
    QFile out(qEnvironmentVariable("STAND_IN_RECORD"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    out.close();

    const QString mode = qEnvironmentVariable("STAND_IN_MODE");
    const int exitCode = qEnvironmentVariableIntValue("STAND_IN_EXIT");
    if (mode == QLatin1String("stubborn")) {
        std::signal(SIGTERM, SIG_IGN);
        for (;;)
            QThread::msleep(50);
    }
    if (mode == QLatin1String("output")) {
        const QByteArray text = qgetenv("STAND_IN_OUTPUT").replace("\\r", "\r").replace("\\n", "\n");
        fwrite(text.constData(), 1, size_t(text.size()), stdout);
        fflush(stdout);
        return exitCode;
    }
    QLocalSocket socket;
    socket.connectToServer(zor::ipc::privateSocketAddress(QJsonDocument::fromJson(bytes).object().value("ipcName").toString()));
    if (!socket.waitForConnected(5000))
        return 3;
    for (const QString &line : qEnvironmentVariable("STAND_IN_LINES").split('|', Qt::SkipEmptyParts))
        socket.write(line.toUtf8() + "\r\n");
    socket.flush();
    socket.waitForBytesWritten(1000);
    const int after = qEnvironmentVariableIsSet("STAND_IN_EXIT_AFTER") ? qEnvironmentVariableIntValue("STAND_IN_EXIT_AFTER") : 60000;
    QTimer::singleShot(after, &app, [&] {
        const QByteArray last = qgetenv("STAND_IN_LAST_LINE");
        if (!last.isEmpty()) {
            socket.write(last + "\r\n");
            socket.flush();
            socket.waitForBytesWritten(1000);
        }
        app.exit(exitCode);
    });
    return app.exec();
}
