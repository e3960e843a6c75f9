#pragma once
// The student program's registry of one-shot page commands ("common.*"):
// getPlugin makes (or reuses, while it lives) the command object for a name;
// each command emits one of the signals below and answers the page through
// vk_sig_sendToWeb ("common.enterRoom" never answers).

#include "VkCommandRegistry.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>

class HybirdPluginManager : public VkCommandRegistry
{
    Q_OBJECT
public:
    using Creator = std::function<QObject *(QObject *parent)>;

    static HybirdPluginManager *instance();

    // The ten command names, in their order; a name inserted again gets the
    // new creator.
    void registerPlugins();
    // The command object for the name (the living one made last, else a new
    // one without parent), or null for a name the table does not hold.
    QObject *getPlugin(const QString &name);

    // Runs a command object made by getPlugin with a page message.
    static void execPlugin(QObject *plugin, const QJsonObject &message);

signals:
    void vk_sig_windowMove(int x, int y);
    void vk_sig_uploadLog();
    void vk_sig_maxWindow();
    // vk_sig_closeWindow() comes from the base.
    void vk_sig_minWindow();
    // vk_sig_sendToWeb(QString, QString, bool, QString, int) comes from the base.
    void vk_sig_dragWindow(int ox, int oy);
    void vk_sig_deviceMonitor();
    void vk_sig_systemSetting();
    void vk_sig_changeLogin();
    void vk_sig_checkUpdate();
    void vk_sig_aboutAs();
    void vk_sig_joinLiveRoom(QJsonObject data);
    void vk_sig_showPlayBack(QJsonObject data);
    void vk_sig_setUserInfo(QJsonObject data);
    void vk_sig_paperResolution(QString data);
    void vk_sig_authCiperClass(QString data);
    void vk_sig_enterRoom(QJsonObject data);

private:
    explicit HybirdPluginManager(QObject *parent = nullptr);

    QHash<QByteArray, Creator> m_commands;
    QMap<QString, QPointer<QObject>> m_instances;
};
