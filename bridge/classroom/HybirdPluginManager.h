#pragma once
// Registry of the one-shot page commands: a command object is made by name
// for one page message, does its work through a signal of this registry,
// answers through vk_sig_sendToWeb when the message has a callback id, and
// deletes itself.

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include "VkCommandRegistry.h"
#include <QString>
#include <functional>

class VkPluginBase;

struct TeaCloudCourseInfo
{
    int id = 0;
    QString courseware_id;
    int type = 0;
    QString url;
    QString name;
};
Q_DECLARE_METATYPE(TeaCloudCourseInfo)

class HybirdPluginManager : public VkCommandRegistry
{
    Q_OBJECT
public:
    using Creator = std::function<VkPluginBase *(QObject *parent)>;

    static HybirdPluginManager *instance();

    // Puts the classroom's command names into the table (a name already
    // there gets the new creator).
    void registerPlugins();
    // A new command object without parent, or null for an unknown name.
    VkPluginBase *getPlugin(const QString &name);

signals:
    // vk_sig_closeWindow and vk_sig_sendToWeb come from the base.
    void vk_sig_dragWindow(int ox, int oy);
    void vk_sig_openCourseWare(TeaCloudCourseInfo info);

private:
    explicit HybirdPluginManager(QObject *parent = nullptr);
    static QHash<QByteArray, Creator> &table();
};
