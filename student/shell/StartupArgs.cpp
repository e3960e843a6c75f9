#include "StartupArgs.h"

#include "Utils.h"

#include <vector>

namespace {

bool isOn(const QVariant &v)
{
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1");
}

}  // namespace

namespace StartupArgs {

Options readOptions()
{
    const QString group = QStringLiteral("WebEngine");
    Options o;
    o.remoteDebugging = isOn(Utils::getSettingValue(group, QStringLiteral("RemoteDebugging")));
    bool ok = false;
    const int port = Utils::getSettingValue(group, QStringLiteral("RemoteDebuggingPort")).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        o.remoteDebuggingPort = port;
    o.relaxedWebSecurity = isOn(Utils::getSettingValue(group, QStringLiteral("RelaxedWebSecurity")));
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
        out << "--disable-web-security";
    if (options.relaxedWebSecurity)
        out << "--allow-running-insecure-content";
    out << "--autoplay-policy=no-user-gesture-required";
    return out;
}

char **build(int &argc, char **argv, const Options &options)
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

}  // namespace StartupArgs
