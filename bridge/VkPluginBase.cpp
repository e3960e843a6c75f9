#include "VkPluginBase.h"

#include "HybirdPluginManager.h"

VkPluginBase::VkPluginBase(QObject *parent) : QObject(parent) {}

void VkPluginBase::exec(QJsonObject message)
{
    m_callbackId = message.value(QStringLiteral("callbackId")).toString();
    if (!m_callbackId.isEmpty())
        emit HybirdPluginManager::instance()->vk_sig_sendToWeb(m_data, m_errorMessage, m_result, m_callbackId, m_status);
    deleteLater();
}

void VkPluginCloseWindow::exec(QJsonObject message)
{
    emit HybirdPluginManager::instance()->vk_sig_closeWindow();
    VkPluginBase::exec(std::move(message));
}
