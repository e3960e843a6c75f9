#include "WebEngineSwitches.h"

#include <vector>

namespace WebEngineSwitches {

namespace {
// "true"/"1" in any case, as INI files hold them.
bool isOn(const QVariant &v)
{
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1");
}
}  // namespace

Options readOptions(const SettingReader &read, int defaultPort)
{
    const QString group = QStringLiteral("WebEngine");
    Options o;
    o.remoteDebugging = isOn(read(group, QStringLiteral("RemoteDebugging")));
    o.remoteDebuggingPort = defaultPort;
    bool ok = false;
    const int port = read(group, QStringLiteral("RemoteDebuggingPort")).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        o.remoteDebuggingPort = port;
    o.relaxedWebSecurity = isOn(read(group, QStringLiteral("RelaxedWebSecurity")));
    return o;
}

void restrictDebuggingToLoopback(const Options &options)
{
    if (options.remoteDebugging)
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QByteArray::number(options.remoteDebuggingPort));
}

QByteArrayList switches(const Options &options)
{
    QByteArrayList out;
    if (options.remoteDebugging)
        out << "--remote-debugging-port=" + QByteArray::number(options.remoteDebuggingPort);
    if (options.relaxedWebSecurity)
        out << "--disable-web-security" << "--allow-running-insecure-content";
    out << "--autoplay-policy=no-user-gesture-required";
    return out;
}

char **extend(int &argc, char **argv, const Options &options)
{
    // Function-local statics: built once, alive until the process ends.
    static QByteArrayList storage;
    static std::vector<char *> vector;
    if (vector.empty()) {
        for (int i = 0; i < argc; ++i)
            storage << QByteArray(argv[i]);
        storage << switches(options);
        for (QByteArray &a : storage)
            vector.push_back(a.data());
        vector.push_back(nullptr);
    }
    argc = int(vector.size()) - 1;
    return vector.data();
}

bool isAddedSwitch(const QString &arg)
{
    return arg.startsWith(QLatin1String("--remote-debugging-port="))
        || arg == QLatin1String("--disable-web-security")
        || arg == QLatin1String("--allow-running-insecure-content")
        || arg == QLatin1String("--autoplay-policy=no-user-gesture-required");
}

}  // namespace WebEngineSwitches
