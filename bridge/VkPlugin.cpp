#include "VkPlugin.h"

#include "VkBridge.h"
#include "VkPluginManager.h"

#include <QDebug>

VkPlugin::VkPlugin(QObject *parent) : QObject(parent), m_ownContext(QString()) {}

QString VkPlugin::name() const { return m_name; }
void VkPlugin::setName(const QString &name) { m_name = name; }
bool VkPlugin::isLoaded() const { return m_loaded; }

void VkPlugin::bindPage(VkBridge *page)
{
    m_ownContext.setBridge(page);
    m_pageSpoke = m_pageSpoke || page;
}
VkBridge *VkPlugin::boundPage() const { return m_ownContext.bridge(); }

QString VkPlugin::exec(VkJSRequest *, VkCallbackContext *)
{
    qDebug() << "[VkPlugin][exec] ";
    return QString();
}

QString VkPlugin::execText(QString)
{
    return QString();
}

void VkPlugin::reset() {}

QString VkPlugin::sendOwnEvent(const QString &eventName, const QJsonObject &data)
{
    if (!m_ownContext.bridge())
        qDebug().noquote() << "[VkPlugin] no page for event" << eventName << "- dropped";
    return m_ownContext.sendListenEvent(eventName, data);
}

QString VkPlugin::sendOwnEventOrToLastPage(const QString &eventName, const QJsonObject &data)
{
    // Once bound, the events follow the plug-in's own page (dropped when it
    // has gone).
    if (m_pageSpoke)
        return sendOwnEvent(eventName, data);
    VkCallbackContext routed(m_ownContext.callbackId(), VkPluginManager::lastSendingPage());
    if (!routed.bridge())
        qDebug().noquote() << "[VkPlugin] no page for event" << eventName << "- dropped";
    return routed.sendListenEvent(eventName, data);
}

void VkPlugin::cacheMessage(const QString &type, const QJsonObject &msg)
{
    m_cache.emplace(type, msg);
}

std::vector<std::pair<QString, QJsonObject>> VkPlugin::pendingMessages() const
{
    return {m_cache.begin(), m_cache.end()};
}

std::vector<std::pair<QString, QJsonObject>> VkPlugin::takePendingMessages()
{
    std::vector<std::pair<QString, QJsonObject>> out(m_cache.begin(), m_cache.end());
    m_cache.clear();
    return out;
}
