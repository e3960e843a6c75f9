#include "VkJSUtils.h"

#include "VkJSRequest.h"
#include "VkJSResponse.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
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

bool VkJSUtils::isSecretKey(const QString &key)
{
    static const char *const parts[] = {"token", "password", "passwd", "secret", "cookie",
                                        "signature", "credential", "authorization", "session",
                                        "accesskey", "privatekey", "apikey", "appkey"};
    static const char *const whole[] = {"pwd", "sign", "key", "ticket", "auth"};
    const QString k = key.toLower();
    for (const char *p : parts) {
        if (k.contains(QLatin1String(p)))
            return true;
    }
    for (const char *w : whole) {
        if (k == QLatin1String(w))
            return true;
    }
    return false;
}

namespace {

QJsonValue maskValue(const QJsonValue &value);

QJsonObject maskObject(const QJsonObject &object)
{
    QJsonObject out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (VkJSUtils::isSecretKey(it.key()) && !it.value().isNull())
            out.insert(it.key(), QStringLiteral("***"));
        else
            out.insert(it.key(), maskValue(it.value()));
    }
    return out;
}

QJsonValue maskValue(const QJsonValue &value)
{
    if (value.isObject())
        return maskObject(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(maskValue(v));
        return out;
    }
    return value;
}

}  // namespace

QString VkJSUtils::maskedJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(maskObject(object)).toJson(QJsonDocument::Compact));
}
