#include "VersionRules.h"

#include "PackageCheck.h"

#include <QDir>
#include <QStringList>

namespace VersionRules {

namespace {
void fourParts(const QString &text, int out[4])
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (int i = 0; i < 4; ++i)
        out[i] = i < parts.size() ? parts.at(i).toInt() : 0;  // toInt gives 0 when not a number
}
}  // namespace

int compare(const QString &a, const QString &b)
{
    int pa[4], pb[4];
    fourParts(a, pa);
    fourParts(b, pb);
    for (int i = 0; i < 4; ++i) {
        if (pa[i] != pb[i])
            return pa[i] > pb[i] ? 1 : -1;
    }
    return 0;
}

bool isStrictVersion(const QString &version)
{
    return PackageCheck::isVersionText(version, 4);
}

int lastNumber(const QString &version)
{
    return version.split(QLatin1Char('.'), Qt::KeepEmptyParts).last().toInt();
}

QString newestInstalled(const QString &installFolder)
{
    QString newest;
    const QStringList dirs = QDir(installFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &d : dirs) {
        if (isStrictVersion(d) && (newest.isEmpty() || compare(d, newest) > 0))
            newest = d;
    }
    return newest;
}

}  // namespace VersionRules
