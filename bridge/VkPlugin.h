#pragma once
// Base of the long-lived plug-ins of the registry.

#include "VkCallbackContext.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <utility>
#include <vector>

class VkBridge;
class VkJSRequest;

// The process-wide instance of a plug-in class, made on first use.
template <class T>
T *sharedPlugin()
{
    static T *plugin = new T;
    return plugin;
}

class VkPlugin : public QObject
{
    Q_OBJECT
public:
    explicit VkPlugin(QObject *parent = nullptr);

    QString name() const;
    void setName(const QString &name);
    bool isLoaded() const;

    // The page the plug-in's own events go to: the registry binds the page of
    // every request it hands to the plug-in; a program may bind a view's
    // bridge up front. A page that has gone is forgotten.
    void bindPage(VkBridge *page);
    VkBridge *boundPage() const;

    // Messages kept for the page until it has loaded, in replay order: types
    // in ascending order, arrival order within a type.
    std::vector<std::pair<QString, QJsonObject>> pendingMessages() const;

public slots:
    virtual QString exec(VkJSRequest *request, VkCallbackContext *context);
    virtual QString execText(QString text);
    virtual void reset();

protected:
    // Sends an event to the bound page under the plug-in's own context.
    QString sendOwnEvent(const QString &eventName, const QJsonObject &data);
    // For a plug-in that the teacher drives and its page may never speak to:
    // until a page is bound, events go to the page that sent the registry's
    // latest request.
    QString sendOwnEventOrToLastPage(const QString &eventName, const QJsonObject &data);
    void cacheMessage(const QString &type, const QJsonObject &msg);
    std::vector<std::pair<QString, QJsonObject>> takePendingMessages();

    QString m_name;
    bool m_loaded = false;

private:
    // std::multimap keeps equal keys in insertion order (QMultiMap does not).
    std::multimap<QString, QJsonObject> m_cache;
    VkCallbackContext m_ownContext;
    bool m_pageSpoke = false;
};
