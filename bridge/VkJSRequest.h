#pragma once
// One request a page sends over the bridge: {callbackId, plugin, sdkVersion, data}.

#include <QJsonObject>
#include <QObject>
#include <QString>

class VkJSRequest : public QObject
{
    Q_OBJECT
public:
    explicit VkJSRequest(QObject *parent = nullptr);

public slots:
    QString getCallbackId() const;
    void setCallbackId(QString callbackId);
    QString getPlugin() const;
    void setPlugin(QString plugin);
    QString getSdkVersion() const;
    void setSdkVersion(QString sdkVersion);
    QJsonObject getData() const;
    void setData(QJsonObject data);

private:
    QString m_callbackId;
    QString m_plugin;
    QString m_sdkVersion;
    QJsonObject m_data;
};
