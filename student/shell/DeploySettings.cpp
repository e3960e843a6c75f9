#include "DeploySettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString lookup(const QString &key)
{
    const QString folder = folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
    const QString beside = folder + QLatin1Char('/') + DeploySettings::fileName();
    QString value = QSettings(beside, QSettings::IniFormat).value(key).toString().trimmed();
    if (value.isEmpty())
        value = QSettings(QStringLiteral(":/student/") + DeploySettings::fileName(), QSettings::IniFormat)
                    .value(key).toString().trimmed();
    return value;
}

}  // namespace

namespace DeploySettings {

QString fileName() { return QStringLiteral("student_deploy.ini"); }

void setFolder(const QString &folder) { folderOverride() = folder; }

QString configHost(const QString &env)
{
    return lookup(QStringLiteral("configHost/") + env);
}

QString updateHost(const QString &env)
{
    return lookup(QStringLiteral("updateHost/") + env);
}

QString defaultAddress(const QString &name)
{
    return lookup(QStringLiteral("address/") + name);
}

QString configUrl(const QString &env)
{
    const QString which = (env == QLatin1String("beta") || env == QLatin1String("dev")) ? env : QStringLiteral("online");
    return QStringLiteral("https://") + configHost(which) + QStringLiteral("/vivadazive/api/course/init");
}

}  // namespace DeploySettings
