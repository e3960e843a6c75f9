#pragma once
// The registry of long-lived plug-ins, read from <app>/pages/vkplugin.json.
// It checks the sending page's origin, finds the plug-in a request names and
// runs it with a context bound to the sending bridge.

#include "VkOriginAllowList.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class VkBridge;
class VkJSRequest;
class VkJSResponse;
class VkPlugin;

class VkPluginManager : public QObject
{
    Q_OBJECT
public:
    // The process-wide registry, with the table from vkplugin.json. Until the
    // program sets the configured allow-list, only the program's own pages
    // folder may call plug-ins.
    static VkPluginManager *instance();

    explicit VkPluginManager(QMap<QString, QVariant> table, QObject *parent = nullptr);

    void setAllowList(const VkOriginAllowList &allowList);
    VkOriginAllowList allowList() const;
    QMap<QString, QVariant> table() const;

    // Dispatches one request from `bridge`'s page; returns the text of the
    // reply it sent, or what the plug-in returned.
    QString exec(VkJSRequest *request, VkBridge *bridge);

    // The plug-in selected by the last word of a "path" (lower case), or null.
    static VkPlugin *pluginForImplementation(const QString &word);
    // A program installs its plug-in classes under their lower-case class
    // names; a word installed again gets the new getter.
    using PluginGetter = VkPlugin *(*)();
    static void registerImplementation(const QString &word, PluginGetter getter);

    // The allowed page that sent the latest request to any registry (null
    // before the first one and once that page has gone): where the events of
    // a plug-in go whose own page never spoke to it.
    static VkBridge *lastSendingPage();

    // Hand a response to its page; nothing happens when the page is gone.
    static void pushEvent(VkJSResponse *response, VkBridge *target);
    static void pushResponse(VkJSResponse *response, VkBridge *target);

private:
    QMap<QString, QVariant> m_table;
    VkOriginAllowList m_allowList;
};
