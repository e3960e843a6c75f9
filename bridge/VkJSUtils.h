#pragma once
// Process-wide helpers of the bridge: parsing page messages, making
// responses, reading the plug-in table and writing bridge traffic to the log.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class VkJSRequest;
class VkJSResponse;

class VkJSUtils : public QObject
{
    Q_OBJECT
public:
    static VkJSUtils *instance();

    // <application folder>/pages/vkplugin.json
    static QString pluginTablePath();
    // Reads a plug-in table file: lower-cased name -> QVariant(QJsonObject).
    static QMap<QString, QVariant> parseJson(const QString &path);

    // Compact JSON of the object with credential values masked at any depth
    // (the log library's masker). Every payload that reaches the log goes
    // through this.
    static QString maskedJson(const QJsonObject &object);
    // One line for the log about a page message or a bridge script
    // ("window.handle...FromNative({...})"): plug-in, type and callback id,
    // never the payload.
    static QString describeMessage(const QByteArray &text);

public slots:
    VkJSRequest *createJsRequest(QByteArray message);
    VkJSResponse *createJsResponse(QString callbackId, bool isSuccess, bool isComplete,
                                   QString errorMessage, QJsonObject data);
    QJsonObject getJsonObjectFromString(QByteArray jsonString);
    QString getStringFromJsonObject(QJsonObject jsonObject);
    QMap<QString, QVariant> parseJson();

private:
    explicit VkJSUtils(QObject *parent = nullptr);
};
