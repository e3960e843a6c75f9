#pragma once
// The student program's updater: asks the service for a newer version,
// decides by the answer's update type (silent, optional, forced), shows the
// offer and progress dialogs, has the package downloaded, proven and
// installed as a new version folder, and records it in config.ini.

#include "VersionInfo.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QDialog;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class CheckingDialog;
class UpdateOpDialog;
class UpdatingDialogEx;
class UpdateBase;

class UpdateManager : public QObject {
    Q_OBJECT
public:
    enum State { Checking = 0, STATE_FAILED = 1, STATE_NO_EXIST = 2, STATE_EXIST = 3, STATE_READY = 4 };

    static UpdateManager *instance();
    // installFolder empty: the folder above the running program's folder.
    explicit UpdateManager(const QString &installFolder = QString(), QObject *parent = nullptr);
    ~UpdateManager() override;

    void checkout(int type);
    void checkOnStartup();
    void showCheckingDialog();

    int state() const { return m_state; }
    int pendingUpdateType() const { return m_pendingUpdateType; }
    int silentUpdateState() const { return m_silentUpdateState; }
    int versionCompareResult() const { return m_versionCompareResult; }
    static int checkVersionKX(const QString &a, const QString &b);
    // The registry key whose "DisplayVersion" records the installed version.
    static QString registryKey();

    const VersionInfo &versionInfo() const { return m_info; }
    QString finishedPath() const { return m_finishedPath; }
    bool silentTimerActive() const;
    int silentTimerInterval() const;
    CheckingDialog *checkingDialog() const;
    UpdatingDialogEx *updatingDialog() const;
    bool downloading() const { return m_downloading; }

    // The version endpoint and the hosts a package may come from; by default
    // from the deployment file for the environment.
    static void setEndpoint(const QString &versionUrl, const QStringList &packageHosts);
    // How modal dialogs are run (tests drive them without a nested loop).
    static void setDialogRunner(std::function<int(QDialog *)> runner);

    // The web window's "common.checkUpdate" and the menu's entry: the check
    // dialog or the hint of a background update.
    void onUserCheckRequest(QWidget *mainWindow);
    // Installs a downloaded and proven full package as the offered version:
    // the new version folder, then config.ini's "ver" and "number".
    bool installPackage(const QString &packagePath);

public slots:
    void onCheckTimeout();
    void onSkip();
    void onShowNextTime();
    void onBtnClose();
    void onUpdate();
    void onAutoDownload(bool stat);
    void onDownloadRetry();
    void onDownloadCancel();
    void onDownloadFinished(int code, QString errMsg);
    void replyFinish(QNetworkReply *reply);
    void onResponseResult(QByteArray data);
    void onResponsefailedResult();
    void onOpDialogFinished(int result);
    void onUpdatingDialogFinished(int result);
    void onCheckingDialogFinished(int result);

private:
    void showUpdateOpDialog(bool isImportant);
    void startDownload(bool isImportant);
    void doDownload();
    void writeRegedit(const QString &version);
    void setNoUpdate(const QString &why);
    // An answer whose version or package address is not accepted.
    void refuseAnswer(const QString &why, const QString &shown);
    void downloadFailed(const QString &pageTitle);
    bool packageUrlAllowed(const QString &url) const;
    QString versionUrl() const;
    QString configPath() const;

    int m_state = Checking;
    int m_triggerType = 0;
    bool m_forced = false;
    bool m_autoDownload = false;
    QTimer *m_silentTimer = nullptr;
    QPointer<CheckingDialog> m_checkingDialog;
    QPointer<UpdateOpDialog> m_opDialog;
    QPointer<UpdatingDialogEx> m_updatingDialog;
    UpdateBase *m_downloader = nullptr;
    bool m_downloading = false;
    QString m_installedVersion;
    QString m_finishedPath;
    QNetworkAccessManager *m_network;
    // The check under way for each trigger; each answer is handled for the
    // trigger that asked for it.
    QMap<int, QPointer<QNetworkReply>> m_pendingReplies;
    int m_pendingUpdateType = -1;
    int m_silentUpdateState = 0;
    int m_versionCompareResult = -1;
    VersionInfo m_info;
};

// Puts the updater into the start-up chain and the web window's hooks.
void installUpdater();
