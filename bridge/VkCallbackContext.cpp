#include "VkCallbackContext.h"

#include "VkBridge.h"
#include "VkJSResponse.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"

#include <memory>

VkCallbackContext::VkCallbackContext(QString callbackId, VkBridge *bridge)
    : m_callbackId(std::move(callbackId)), m_bridge(bridge)
{
}

QString VkCallbackContext::callbackId() const { return m_callbackId; }
VkBridge *VkCallbackContext::bridge() const { return m_bridge.data(); }
void VkCallbackContext::setBridge(VkBridge *bridge) { m_bridge = bridge; }

QString VkCallbackContext::sendListenEvent(const QString &eventName, const QJsonObject &data) const
{
    std::unique_ptr<VkJSResponse> response(
        VkJSUtils::instance()->createJsResponse(eventName, true, true, QString(), data));
    VkPluginManager::pushEvent(response.get(), m_bridge.data());
    return response->toString();
}

QString VkCallbackContext::sendResponse(bool isSuccess, bool isComplete, const QString &errorMessage,
                                        const QJsonObject &data) const
{
    std::unique_ptr<VkJSResponse> response(
        VkJSUtils::instance()->createJsResponse(m_callbackId, isSuccess, isComplete, errorMessage, data));
    VkPluginManager::pushResponse(response.get(), m_bridge.data());
    return response->toString();
}

QString VkCallbackContext::sendSuccess(const QJsonObject &data) const
{
    return sendResponse(true, true, QString(), data);
}
