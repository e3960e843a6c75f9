#include "StudentCommands.h"

#include "HybirdPluginManager.h"
#include "Utils.h"

#include <QDebug>
#include <QJsonDocument>

namespace {
HybirdPluginManager *registry() { return HybirdPluginManager::instance(); }
}  // namespace

void VkPluginMaxWindow::exec(QJsonObject message)
{
    emit registry()->vk_sig_maxWindow();
    VkPluginBase::exec(std::move(message));
}

void VkPluginMinWindow::exec(QJsonObject message)
{
    emit registry()->vk_sig_minWindow();
    VkPluginBase::exec(std::move(message));
}

void VkPluginGetVersion::exec(QJsonObject message)
{
    const QString version = Utils::getConfigValue(QStringLiteral("version"), QStringLiteral("ver")).toString();
    m_data = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("data"), version}}).toJson(QJsonDocument::Compact));
    VkPluginBase::exec(std::move(message));
}

void VkPluginOpenDeviceMonitor::exec(QJsonObject message)
{
    emit registry()->vk_sig_deviceMonitor();
    VkPluginBase::exec(std::move(message));
}

void VkPluginCheckUpdate::exec(QJsonObject message)
{
    emit registry()->vk_sig_checkUpdate();
    VkPluginBase::exec(std::move(message));
}

void VkPluginAboutAs::exec(QJsonObject message)
{
    emit registry()->vk_sig_aboutAs();
    VkPluginBase::exec(std::move(message));
}

void VkPluginUploadLog::exec(QJsonObject message)
{
    emit registry()->vk_sig_uploadLog();
    VkPluginBase::exec(std::move(message));
}

void VkPluginWindowMove::exec(QJsonObject message)
{
    const QJsonObject data = message.value(QStringLiteral("data")).toObject();
    if (!data.isEmpty() && data.contains(QStringLiteral("x")) && data.contains(QStringLiteral("y")))
        emit registry()->vk_sig_windowMove(data.value(QStringLiteral("x")).toInt(),
                                           data.value(QStringLiteral("y")).toInt());
    VkPluginBase::exec(std::move(message));
}

void EnterRoomPlugin::exec(QJsonObject message)
{
    // The lesson object carries the user's tokens: only the fact is logged.
    qInfo() << "root";
    emit registry()->vk_sig_enterRoom(message.value(QStringLiteral("data")).toObject());
}
