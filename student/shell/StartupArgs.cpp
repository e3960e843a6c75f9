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
    Options o;
    o.remoteDebugging = isOn(Utils::getSettingValue(QStringLiteral("debug"), QStringLiteral("RemoteDebugging")));
    o.relaxedWebSecurity = isOn(Utils::getSettingValue(QStringLiteral("debug"), QStringLiteral("RelaxedWebSecurity")));
    return o;
}

QByteArrayList switches(const Options &options)
{
    QByteArrayList out;
    if (options.remoteDebugging)
        out << "--remote-debugging-port=9925";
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
