#include "EntryArguments.h"

#include "Utils.h"

#include <cstring>

namespace EntryArguments {

namespace {
bool isAddedSwitch(const QString &arg)
{
    return arg.startsWith(QLatin1String("--remote-debugging-port="))
        || arg == QLatin1String("--disable-web-security")
        || arg == QLatin1String("--allow-running-insecure-content")
        || arg == QLatin1String("--autoplay-policy=no-user-gesture-required");
}
}  // namespace

Options readOptions()
{
    Options o;
    const QString g = QStringLiteral("WebEngine");
    o.remoteDebugging = Utils::readSetting(g, QStringLiteral("RemoteDebugging")).toBool();
    bool ok = false;
    const int port = Utils::readSetting(g, QStringLiteral("RemoteDebuggingPort")).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        o.remoteDebuggingPort = port;
    o.relaxedWebSecurity = Utils::readSetting(g, QStringLiteral("RelaxedWebSecurity")).toBool();
    return o;
}

void restrictDebuggingToLoopback(const Options &options)
{
    if (!options.remoteDebugging)
        return;
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QByteArray::number(options.remoteDebuggingPort));
}

QList<QByteArray> switches(const Options &options)
{
    QList<QByteArray> out;
    if (options.remoteDebugging)
        out << "--remote-debugging-port=" + QByteArray::number(options.remoteDebuggingPort);
    if (options.relaxedWebSecurity)
        out << "--disable-web-security";
    if (options.relaxedWebSecurity)
        out << "--allow-running-insecure-content";
    out << "--autoplay-policy=no-user-gesture-required";
    return out;
}

char **extend(int &argc, char **argv, const Options &options)
{
    const QList<QByteArray> extra = switches(options);
    const int count = argc + extra.size();
    // Lives for the rest of the process: QApplication keeps pointers into it.
    char **vector = new char *[size_t(count) + 1];
    for (int i = 0; i < argc; ++i)
        vector[i] = argv[i];
    for (int i = 0; i < extra.size(); ++i)
        vector[argc + i] = ::strdup(extra.at(i).constData());
    vector[count] = nullptr;
    argc = count;
    return vector;
}

QStringList realArguments(const QStringList &arguments)
{
    QStringList out;
    for (int i = 1; i < arguments.size(); ++i) {
        if (!isAddedSwitch(arguments.at(i)))
            out << arguments.at(i);
    }
    return out;
}

}  // namespace EntryArguments
