#include "VkPluginBase.h"

#include "VkCommandRegistry.h"

#include <QDebug>

VkPluginBase::VkPluginBase(QObject *parent) : QObject(parent) {}

void VkPluginBase::exec(QJsonObject message)
{
    m_callbackId = message.value(QStringLiteral("callbackId")).toString();
    VkCommandRegistry *registry = VkCommandRegistry::active();
    if (!m_callbackId.isEmpty() && registry)
        emit registry->vk_sig_sendToWeb(m_data, m_errorMessage, m_result, m_callbackId, m_status);
    else if (!m_callbackId.isEmpty())
        qWarning().noquote() << "[VkPluginBase][exec] no command registry; reply dropped, callbackId=" << m_callbackId;
    deleteLater();
}

void VkPluginCloseWindow::exec(QJsonObject message)
{
    if (VkCommandRegistry *registry = VkCommandRegistry::active())
        emit registry->vk_sig_closeWindow();
    VkPluginBase::exec(std::move(message));
}
