#include "VkBridgeConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace {

QStringList toList(const QVariant &value)
{
    QStringList raw;
    if (value.type() == QVariant::StringList)
        raw = value.toStringList();
    else
        raw = value.toString().split(QLatin1Char(','));
    QStringList out;
    for (const QString &item : raw) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

QJsonArray normalised(const QStringList &origins)
{
    QJsonArray out;
    for (const QString &o : origins) {
        const QString origin = VkOriginAllowList::originOf(QUrl(o.trimmed(), QUrl::StrictMode));
        if (!origin.isEmpty())
            out.append(origin);
    }
    return out;
}

}  // namespace

VkBridgeConfig VkBridgeConfig::fromSettings(const SettingReader &read)
{
    VkBridgeConfig config;
    if (!read)
        return config;
    const QString group = QStringLiteral("bridge");
    config.serviceOrigins = toList(read(group, QStringLiteral("serviceOrigins")));
    config.teachingOrigins = toList(read(group, QStringLiteral("teachingOrigins")));
    config.coursewareOrigins = toList(read(group, QStringLiteral("coursewareOrigins")));
    return config;
}

QString VkBridgeConfig::pagesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).path() + QStringLiteral("/pages");
}

VkOriginAllowList VkBridgeConfig::allowList() const
{
    VkOriginAllowList list;
    list.addOrigins(serviceOrigins);
    list.addOrigins(teachingOrigins);
    list.addOrigins(coursewareOrigins);
    list.addLocalFolder(pagesFolder());
    return list;
}

QString VkBridgeConfig::pageConfigScript() const
{
    QJsonObject config;
    config.insert(QStringLiteral("teachingOrigins"), normalised(teachingOrigins));
    config.insert(QStringLiteral("coursewareOrigins"), normalised(coursewareOrigins));
    return QStringLiteral("window.vkBridgeConfig = ")
           + QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)) + QLatin1Char(';');
}
