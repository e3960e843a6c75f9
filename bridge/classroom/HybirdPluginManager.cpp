#include "HybirdPluginManager.h"

#include "VkPluginCommands.h"

HybirdPluginManager::HybirdPluginManager(QObject *parent) : VkCommandRegistry(parent)
{
    qRegisterMetaType<TeaCloudCourseInfo>("TeaCloudCourseInfo");
}

HybirdPluginManager *HybirdPluginManager::instance()
{
    static HybirdPluginManager *manager = new HybirdPluginManager;
    return manager;
}

QHash<QByteArray, HybirdPluginManager::Creator> &HybirdPluginManager::table()
{
    static QHash<QByteArray, Creator> commands;
    return commands;
}

void HybirdPluginManager::registerPlugins()
{
    auto &t = table();
    t.insert("common.closeWindow", [](QObject *p) -> VkPluginBase * { return new VkPluginCloseWindow(p); });
    t.insert("common.closeHybird", [](QObject *p) -> VkPluginBase * { return new VkPluginCloseWindow(p); });
    t.insert("common.getVersion", [](QObject *p) -> VkPluginBase * { return new VkPluginGetVersion(p); });
    t.insert("common.openCourseWare", [](QObject *p) -> VkPluginBase * { return new VkPluginOpenCourseWare(p); });
}

VkPluginBase *HybirdPluginManager::getPlugin(const QString &name)
{
    const auto it = table().constFind(name.toUtf8());
    if (it == table().constEnd() || !*it)
        return nullptr;
    return (*it)(nullptr);
}
