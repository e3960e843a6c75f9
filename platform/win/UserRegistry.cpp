#include "UserRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zor::win {

QString userRegistryFile(const QString &key)
{
    static const QRegularExpression pattern(
        QStringLiteral("^HKEY_CURRENT_USER\\\\Software\\\\([A-Za-z0-9._-]+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(key);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty())
        return QString();
    return home + QStringLiteral("/zor_kx_student/registry/") + name + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> openUserRegistry(const QString &key)
{
    const QString file = userRegistryFile(key);
    if (file.isEmpty()) {
        qWarning() << "[win] registry key refused:" << key;
        return nullptr;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace zor::win
