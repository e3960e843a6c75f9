#include "StartSetting.h"

#include <QDir>
#include <QFileInfo>

namespace StartSetting {

QString ownName(const QString &appDir, const QString &appName)
{
    QString dir = appDir;
    dir.replace('\\', '/');
    return dir.section('/', -1) + '/' + appName;
}

QString redirectTarget(const QString &installDir, const QString &appName, const QByteArray &content,
                       QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QString();
    };
    const QString text = QString::fromLocal8Bit(content).trimmed();
    const QStringList parts = text.split('/');
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return fail(QStringLiteral("not of the form <version folder>/<program>"));
    const QString folder = parts.at(0);
    if (folder == QLatin1String(".") || folder == QLatin1String("..") || folder.contains('\\'))
        return fail(QStringLiteral("the version folder is not a plain folder name"));
    if (parts.at(1) != appName)
        return fail(QStringLiteral("names another program"));

    const QString root = QFileInfo(installDir).canonicalFilePath();
    if (root.isEmpty())
        return fail(QStringLiteral("no installation folder"));
    const QFileInfo target(QDir(root).filePath(text));
    const QString resolved = target.canonicalFilePath();   // follows links
    if (resolved.isEmpty())
        return fail(QStringLiteral("does not exist"));
    if (!resolved.startsWith(root + '/'))
        return fail(QStringLiteral("leaves the installation folder"));
    const QFileInfo real(resolved);
    if (!real.isFile() || !real.isExecutable())
        return fail(QStringLiteral("is not an executable file"));
    return resolved;
}

}  // namespace StartSetting
