#include "VersionFolders.h"

#include <QDebug>
#include <QDir>
#include <QVector>

namespace {

bool parseVersion(const QString &name, QVector<qulonglong> &parts)
{
    const QStringList pieces = name.split(QLatin1Char('.'));
    if (pieces.size() != 4)
        return false;
    parts.clear();
    for (const QString &p : pieces) {
        if (p.isEmpty() || p.size() > 18)
            return false;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        parts.append(p.toULongLong());
    }
    return true;
}

}  // namespace

namespace VersionFolders {

bool isVersionName(const QString &name)
{
    QVector<qulonglong> parts;
    return parseVersion(name, parts);
}

bool isOlderVersion(const QString &current, const QString &other)
{
    QVector<qulonglong> cur, oth;
    if (!parseVersion(current, cur) || !parseVersion(other, oth))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (oth[i] != cur[i])
            return oth[i] < cur[i];
    }
    return false;
}

QStringList olderVersionFolders(const QString &installDir, const QString &currentName)
{
    QStringList result;
    const QStringList names = QDir(installDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &name : names) {
        if (name.compare(currentName, Qt::CaseInsensitive) == 0)
            continue;
        if (isOlderVersion(currentName, name))
            result.append(installDir + QLatin1Char('/') + name);
    }
    return result;
}

void clearOldVersionFolders(const QString &programPath)
{
    const QString path = QDir::fromNativeSeparators(programPath);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return;
    const QString versionDir = path.left(slash);
    const int slash2 = versionDir.lastIndexOf(QLatin1Char('/'));
    if (slash2 <= 0)
        return;  // no installation folder above the version folder
    const QString installDir = versionDir.left(slash2);
    qInfo().noquote() << "[KX] launcher path ==> " + installDir;
    const QString currentName = versionDir.mid(slash2 + 1);
    qInfo().noquote() << "[KX] current version folder name ==> " + currentName;

    const QStringList folders = olderVersionFolders(installDir, currentName);
    qInfo().noquote() << "[KX] clear old version files --> begin";
    for (const QString &folder : folders) {
        qInfo().noquote() << "[KX] rm ==> " + folder;
        QDir(folder).removeRecursively();
    }
    qInfo().noquote() << "[KX] clear old version files <-- end";
}

}  // namespace VersionFolders
