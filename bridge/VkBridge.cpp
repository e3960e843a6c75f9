#include "VkBridge.h"

#include "VkJSRequest.h"
#include "VkJSResponse.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"

#include <QDebug>
#include <memory>

VkBridge::VkBridge(QObject *parent) : QObject(parent) {}

void VkBridge::setPageUrl(const QUrl &url) { m_pageUrl = url; }
QUrl VkBridge::pageUrl() const { return m_pageUrl; }

QString VkBridge::handlePageMessage(const QByteArray &message)
{
    std::unique_ptr<VkJSRequest> request(VkJSUtils::instance()->createJsRequest(message));
    return VkPluginManager::instance()->exec(request.get(), this);
}

void VkBridge::pushEvent(VkJSResponse *response)
{
    if (!response)
        return;
    qDebug().noquote() << "[VkBridge][pushEvent] event=" << response->getCallbackId();
    emit sigResponse(QStringLiteral("window.handleListenEventFromNative(") + response->toString()
                     + QLatin1Char(')'));
}

void VkBridge::pushResponse(VkJSResponse *response)
{
    if (!response)
        return;
    qDebug().noquote() << "[VkBridge][pushResponse] callbackId=" << response->getCallbackId()
                       << "status=" << response->getStatus() << "complete=" << response->getComplete();
    emit sigResponse(QStringLiteral("window.handleMessageFromNative(") + response->toString()
                     + QLatin1Char(')'));
}
