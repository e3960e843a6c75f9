#pragma once
// How a plug-in answers a request or pushes an event. A context is bound to
// the bridge (page) it belongs to; when that page has gone, sends are dropped.

#include <QJsonObject>
#include <QPointer>
#include <QString>

class VkBridge;

class VkCallbackContext
{
public:
    explicit VkCallbackContext(QString callbackId, VkBridge *bridge = nullptr);

    QString callbackId() const;
    VkBridge *bridge() const;
    void setBridge(VkBridge *bridge);

    // Each send returns the response's JSON text, whether or not a page got it.
    QString sendListenEvent(const QString &eventName, const QJsonObject &data) const;
    QString sendResponse(bool isSuccess, bool isComplete, const QString &errorMessage,
                         const QJsonObject &data) const;
    QString sendSuccess(const QJsonObject &data) const;

private:
    QString m_callbackId;
    QPointer<VkBridge> m_bridge;
};
