#include "UpdatePaths.h"

#include "Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &appDirOverride()
{
    static QString s;
    return s;
}
}  // namespace

namespace UpdatePaths {

void setAppDirForTest(const QString &dir) { appDirOverride() = dir; }

QString appDir()
{
    return appDirOverride().isEmpty() ? QCoreApplication::applicationDirPath() : appDirOverride();
}

QString appName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("ZorLiveRoomStu") : name;
}

QString installRoot()
{
    QString dir = appDir();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = dir.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? dir.left(slash) : dir;
}

QString privateFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/update");
    if (!QDir().mkpath(dir))
        return QString();
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString productDisplayName()
{
    const QString v = Utils::readSetting(QStringLiteral("update"), QStringLiteral("productName")).toString();
    return v.isEmpty() ? QStringLiteral("Zor 1v1 Classroom") : v;
}

QString productEnglishName()
{
    const QString v = Utils::readSetting(QStringLiteral("update"), QStringLiteral("productEnglishName")).toString();
    return v.isEmpty() ? QStringLiteral("Zor Live Classroom") : v;
}

}  // namespace UpdatePaths
