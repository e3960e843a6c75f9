#include "VkJSUtils.h"

#include "VkJSRequest.h"
#include "VkJSResponse.h"

#include "SecretMask.h"
#include "JsonGuard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

VkJSUtils::VkJSUtils(QObject *parent) : QObject(parent) {}

VkJSUtils *VkJSUtils::instance()
{
    static VkJSUtils *utils = new VkJSUtils;
    return utils;
}

QJsonObject VkJSUtils::getJsonObjectFromString(QByteArray jsonString)
{
    if (zor::json::repeatsContainerKey(jsonString)) {
        qWarning() << "===> message refused: a key repeats over an object or array";
        return QJsonObject();
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonString, &error);
    if (doc.isNull())
        qWarning() << "%%%% jsonDocument null";
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "===> please check the string" << error.error;
        return QJsonObject();
    }
    return doc.object();
}

VkJSRequest *VkJSUtils::createJsRequest(QByteArray message)
{
    auto *request = new VkJSRequest;
    const QJsonObject obj = getJsonObjectFromString(message);
    request->setCallbackId(obj.value(QStringLiteral("callbackId")).toString());
    request->setPlugin(obj.value(QStringLiteral("plugin")).toString());
    request->setSdkVersion(obj.value(QStringLiteral("sdkVersion")).toString());
    request->setData(obj.value(QStringLiteral("data")).toObject());
    return request;
}

VkJSResponse *VkJSUtils::createJsResponse(QString callbackId, bool isSuccess, bool isComplete,
                                          QString errorMessage, QJsonObject data)
{
    auto *response = new VkJSResponse;
    response->setCallbackId(std::move(callbackId));
    response->setStatus(isSuccess ? 1 : 0);
    response->setComplete(isComplete ? 1 : 0);
    response->setErrorMessage(std::move(errorMessage));
    response->setData(std::move(data));
    return response;
}

QString VkJSUtils::getStringFromJsonObject(QJsonObject jsonObject)
{
    return QString::fromUtf8(QJsonDocument(jsonObject).toJson());
}

QString VkJSUtils::pluginTablePath()
{
    return QDir(QCoreApplication::applicationDirPath()).path() + QStringLiteral("/pages/vkplugin.json");
}

QMap<QString, QVariant> VkJSUtils::parseJson()
{
    return parseJson(pluginTablePath());
}

QMap<QString, QVariant> VkJSUtils::parseJson(const QString &path)
{
    QByteArray content;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    else
        qWarning() << "could't open projects json" << path;

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "json error!";

    QMap<QString, QVariant> table;
    const QJsonObject root = doc.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it)
        table.insert(it.key().toLower(), QVariant(it.value().toObject()));
    return table;
}

QString VkJSUtils::maskedJson(const QJsonObject &object)
{
    return QString::fromUtf8(
        QJsonDocument(zor::log::maskSecrets(object).toObject()).toJson(QJsonDocument::Compact));
}

QString VkJSUtils::describeMessage(const QByteArray &text)
{
    QByteArray json = text;
    const int open = json.indexOf('(');
    if (!json.startsWith('{') && open > 0 && json.endsWith(')'))
        json = json.mid(open + 1, json.size() - open - 2);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (o.isEmpty())
        return QStringLiteral("(not a bridge message, %1 bytes)").arg(text.size());
    const QJsonValue data = o.value(QStringLiteral("data"));
    QJsonObject payload = data.toObject();
    if (data.isString())
        payload = QJsonDocument::fromJson(data.toString().toUtf8()).object();
    return QStringLiteral("plugin=%1 type=%2 callbackId=%3 (%4 bytes)")
        .arg(o.value(QStringLiteral("plugin")).toString(), payload.value(QStringLiteral("type")).toString(),
             o.value(QStringLiteral("callbackId")).toString())
        .arg(text.size());
}
