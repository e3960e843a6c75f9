#include "HybirdPluginManager.h"

#include "StudentCommands.h"

#include <QDebug>

HybirdPluginManager::HybirdPluginManager(QObject *parent) : VkCommandRegistry(parent) {}

HybirdPluginManager *HybirdPluginManager::instance()
{
    static HybirdPluginManager *manager = new HybirdPluginManager;
    return manager;
}

namespace {
template <class T>
HybirdPluginManager::Creator creator()
{
    return [](QObject *parent) -> QObject * { return new T(parent); };
}
}  // namespace

void HybirdPluginManager::registerPlugins()
{
    m_commands.insert("common.maxWindow", creator<VkPluginMaxWindow>());
    m_commands.insert("common.closeWindow", creator<VkPluginCloseWindow>());
    m_commands.insert("common.minWindow", creator<VkPluginMinWindow>());
    m_commands.insert("common.getVersion", creator<VkPluginGetVersion>());
    m_commands.insert("common.openDeviceMonitor", creator<VkPluginOpenDeviceMonitor>());
    m_commands.insert("common.checkUpdate", creator<VkPluginCheckUpdate>());
    m_commands.insert("common.aboutUs", creator<VkPluginAboutAs>());
    m_commands.insert("common.upLoadLog", creator<VkPluginUploadLog>());
    m_commands.insert("common.windowMove", creator<VkPluginWindowMove>());
    m_commands.insert("common.enterRoom", creator<EnterRoomPlugin>());
}

QObject *HybirdPluginManager::getPlugin(const QString &name)
{
    QPointer<QObject> &cached = m_instances[name];
    if (cached)
        return cached.data();
    const auto it = m_commands.constFind(name.toUtf8());
    QObject *made = (it != m_commands.constEnd() && *it) ? (*it)(nullptr) : nullptr;
    cached = made;
    return made;
}

void HybirdPluginManager::execPlugin(QObject *plugin, const QJsonObject &message)
{
    if (auto *command = qobject_cast<VkPluginBase *>(plugin))
        command->exec(message);
}
