#include "VkPluginManager.h"

#include "VkBridge.h"
#include "VkBridgeConfig.h"
#include "VkCallbackContext.h"
#include "VkJSRequest.h"
#include "VkJSResponse.h"
#include "VkJSUtils.h"
#include "VkPlugin.h"

#include <QDebug>
#include <QHash>
#include <QJsonObject>
#include <QPointer>

VkPluginManager *VkPluginManager::instance()
{
    static VkPluginManager *manager = [] {
        auto *m = new VkPluginManager(VkJSUtils::instance()->parseJson());
        m->setAllowList(VkBridgeConfig().allowList());
        return m;
    }();
    return manager;
}

VkPluginManager::VkPluginManager(QMap<QString, QVariant> table, QObject *parent)
    : QObject(parent), m_table(std::move(table))
{
}

void VkPluginManager::setAllowList(const VkOriginAllowList &allowList) { m_allowList = allowList; }
VkOriginAllowList VkPluginManager::allowList() const { return m_allowList; }
QMap<QString, QVariant> VkPluginManager::table() const { return m_table; }

namespace {
QPointer<VkBridge> &lastPage()
{
    static QPointer<VkBridge> page;
    return page;
}

QHash<QString, VkPluginManager::PluginGetter> &implementations()
{
    static QHash<QString, VkPluginManager::PluginGetter> table;
    return table;
}
}  // namespace

void VkPluginManager::registerImplementation(const QString &word, PluginGetter getter)
{
    implementations().insert(word.toLower(), getter);
}

VkPlugin *VkPluginManager::pluginForImplementation(const QString &word)
{
    const PluginGetter getter = implementations().value(word);
    return getter ? getter() : nullptr;
}

QString VkPluginManager::exec(VkJSRequest *request, VkBridge *bridge)
{
    if (!request)
        return QString();
    VkCallbackContext context(request->getCallbackId(), bridge);
    const QJsonObject data = request->getData();
    qInfo().noquote() << "[VkPluginManager][exec] plugin=" << request->getPlugin()
                      << "type=" << data.value(QStringLiteral("type")).toString()
                      << "callbackId=" << request->getCallbackId();

    const QUrl pageUrl = bridge ? bridge->pageUrl() : QUrl();
    if (!m_allowList.allows(pageUrl)) {
        qWarning().noquote() << "[VkPluginManager][exec] refused: page"
                             << pageUrl.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                             << "is not on the allow-list; plugin=" << request->getPlugin()
                             << "callbackId=" << request->getCallbackId();
        return context.sendResponse(false, true, QStringLiteral("origin not allowed"), QJsonObject());
    }
    if (bridge)
        lastPage() = bridge;

    const QString key = request->getPlugin().toLower();
    const auto found = m_table.constFind(key);
    if (found == m_table.constEnd())
        return context.sendResponse(false, true, QStringLiteral("not find plugin!"), QJsonObject());

    QJsonObject entry;
    if (found->canConvert<QJsonObject>())
        entry = found->value<QJsonObject>();
    const QString path = entry.value(QStringLiteral("path")).toString();
    const QString word = path.split(QLatin1Char('.'), Qt::KeepEmptyParts).last().toLower();

    VkPlugin *plugin = pluginForImplementation(word);
    if (!plugin) {
        qWarning().noquote() << "No new " << word;
        return QString();
    }
    plugin->bindPage(bridge);
    return plugin->exec(request, &context);
}

VkBridge *VkPluginManager::lastSendingPage()
{
    return lastPage();
}

void VkPluginManager::pushEvent(VkJSResponse *response, VkBridge *target)
{
    if (target)
        target->pushEvent(response);
}

void VkPluginManager::pushResponse(VkJSResponse *response, VkBridge *target)
{
    if (target)
        target->pushResponse(response);
}
