#include "BridgeLog.h"

#include "SecretMask.h"
#include "VkJSUtils.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace BridgeLog {

namespace {
QString typeText(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble());
    return v.toString();
}
}  // namespace

QString describeMessage(const QJsonObject &message)
{
    const QJsonValue data = message.value(QStringLiteral("data"));
    return QStringLiteral("plugin=%1 type=%2 callbackId=%3 data=%4")
        .arg(message.value(QStringLiteral("plugin")).toString(),
             typeText(data.toObject().value(QStringLiteral("type"))),
             message.value(QStringLiteral("callbackId")).toString(),
             data.isObject() ? VkJSUtils::maskedJson(data.toObject())
                             : zor::log::maskSecretsInText(data.toString()));
}

QString describeScript(const QString &script)
{
    const int open = script.indexOf(QLatin1Char('('));
    if (open < 0 || !script.endsWith(QLatin1Char(')')))
        return zor::log::maskSecretsInText(script);
    const QJsonObject o =
        QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8()).object();
    if (o.isEmpty())
        return zor::log::maskSecretsInText(script);
    const QJsonValue data = o.value(QStringLiteral("data"));
    return QStringLiteral("%1 callbackId=%2 status=%3 complete=%4 data=%5")
        .arg(script.left(open), o.value(QStringLiteral("callbackId")).toString(),
             typeText(o.value(QStringLiteral("status"))), typeText(o.value(QStringLiteral("complete"))),
             data.isObject() ? VkJSUtils::maskedJson(data.toObject())
                             : zor::log::maskSecretsInText(data.toString()));
}

}  // namespace BridgeLog
