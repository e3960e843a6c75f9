#include "UpdateManager.h"

#include "DeploySettings.h"
#include "StartupSeams.h"
#include "UpdateBase.h"
#include "UpdateDialogs.h"
#include "UserRegistry.h"
#include "Utils.h"
#include "VersionRules.h"
#include "WebMainWindow.h"
#include "WebWindowHooks.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const int kSilentIntervalMs = 30000;
// No answer within this time is a failed check: start-up never waits without end.
const int kCheckTimeoutMs = 15000;
const char kTriggerProperty[] = "zorUpdateTrigger";
// The per-user key that stands for the product's uninstall entry.
const char kUninstallKey[] = "HKEY_CURRENT_USER\\Software\\zorjw1v1_Student";

struct Endpoint {
    QString versionUrl;
    QStringList packageHosts;
    bool set = false;
};
Endpoint &endpoint()
{
    static Endpoint e;
    return e;
}
std::function<int(QDialog *)> &dialogRunner()
{
    static std::function<int(QDialog *)> r;
    return r;
}
int runDialog(QDialog *d)
{
    if (dialogRunner())
        return dialogRunner()(d);
    return d->exec();
}
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
QWidget *mainWindow() { return WebMainWindow::mainWindow(); }
QString hostPort(const QUrl &u)
{
    return u.port() > 0 ? u.host() + QLatin1Char(':') + QString::number(u.port()) : u.host();
}

}  // namespace

UpdateManager *UpdateManager::instance()
{
    static UpdateManager *manager = [] {
        auto *m = new UpdateManager;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, m, [m] { m->deleteLater(); });
        return m;
    }();
    return manager;
}

UpdateManager::UpdateManager(const QString &installFolder, QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &UpdateManager::replyFinish);
    m_info.installFolder = installFolder.isEmpty()
                               ? QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath()
                               : QDir(installFolder).absolutePath();
    m_info.localVersion = Utils::readIniValue(configPath(), QStringLiteral("version"), QStringLiteral("ver")).toString();
}

UpdateManager::~UpdateManager() = default;

void UpdateManager::setEndpoint(const QString &versionUrl, const QStringList &packageHosts)
{
    endpoint() = {versionUrl, packageHosts, !versionUrl.isEmpty()};
}

void UpdateManager::setDialogRunner(std::function<int(QDialog *)> runner) { dialogRunner() = std::move(runner); }

QString UpdateManager::configPath() const { return m_info.installFolder + QStringLiteral("/config.ini"); }

QString UpdateManager::registryKey() { return QString::fromLatin1(kUninstallKey); }

int UpdateManager::checkVersionKX(const QString &a, const QString &b) { return VersionRules::compare(a, b); }

CheckingDialog *UpdateManager::checkingDialog() const { return m_checkingDialog; }
UpdatingDialogEx *UpdateManager::updatingDialog() const { return m_updatingDialog; }

bool UpdateManager::silentTimerActive() const { return m_silentTimer && m_silentTimer->isActive(); }
int UpdateManager::silentTimerInterval() const { return m_silentTimer ? m_silentTimer->interval() : 0; }

QString UpdateManager::versionUrl() const
{
    if (endpoint().set)
        return endpoint().versionUrl;
    const QString env = Utils::userEnv();
    const QString which = (env == QLatin1String("beta") || env == QLatin1String("dev")) ? env : QStringLiteral("online");
    return QStringLiteral("https://") + DeploySettings::updateHost(which) + QStringLiteral("/vivadazive/api/version");
}

bool UpdateManager::packageUrlAllowed(const QString &url) const
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty() || !u.userInfo().isEmpty())
        return false;
    QStringList hosts = endpoint().packageHosts;
    if (!endpoint().set) {
        for (const char *env : {"online", "beta", "dev"})
            hosts << DeploySettings::updateHost(QString::fromLatin1(env));
    }
    return hosts.contains(hostPort(u), Qt::CaseInsensitive);
}

void UpdateManager::checkout(int type)
{
    qInfo() << "[KX] UpdateManager::checkout type ==>" << type;
    if (m_pendingReplies.value(type)) {
        qInfo() << "UpdateManager::checkout a check of this trigger is already running";
        return;
    }
    if (type == 2) {
        // The timer is a background retry: it waits for any check under way
        // (its answer is the user's or the start-up's) and for a download.
        bool busy = m_downloading;
        for (const QPointer<QNetworkReply> &r : qAsConst(m_pendingReplies))
            busy = busy || r;
        if (busy) {
            qInfo() << "UpdateManager::checkout a check or download is running; no timer check";
            return;
        }
    }
    m_triggerType = type;
    m_info.localNumber = Utils::readIniValue(configPath(), QStringLiteral("version"), QStringLiteral("number")).toInt();
    qInfo() << "local number" << m_info.localNumber;
    const QUrl url(versionUrl());
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    req.setRawHeader("channel", "re_zor");
    req.setRawHeader("appType", "PC");
    req.setRawHeader("Appver", m_info.localVersion.toLocal8Bit());
    req.setTransferTimeout(kCheckTimeoutMs);
    qInfo() << "UpdateManager::checkout url" << url.toString();
    QNetworkReply *reply = m_network->get(req);
    reply->setProperty(kTriggerProperty, type);
    m_pendingReplies.insert(type, reply);
}

void UpdateManager::replyFinish(QNetworkReply *reply)
{
    if (reply) {
        reply->deleteLater();
        const QVariant trigger = reply->property(kTriggerProperty);
        if (trigger.isValid()) {
            // The answer is handled for the check that asked for it.
            m_triggerType = trigger.toInt();
            if (m_pendingReplies.value(m_triggerType) == reply)
                m_pendingReplies.remove(m_triggerType);
        }
    }
    if (!reply || reply->error() != QNetworkReply::NoError) {
        qWarning() << "[UpdateManager][replyFinish] " << (reply ? reply->errorString() : QStringLiteral("no reply"));
        onResponsefailedResult();
        return;
    }
    const QByteArray body = reply->readAll();
    qInfo().noquote() << "[UpdateManager][replyFinish] " << QString::fromUtf8(body.left(2048));
    onResponseResult(body);
}

void UpdateManager::onResponsefailedResult()
{
    m_state = STATE_FAILED;
    if (m_triggerType == 1 && m_checkingDialog)
        m_checkingDialog->showFailed();
}

void UpdateManager::setNoUpdate(const QString &why)
{
    qInfo().noquote() << why;
    m_state = STATE_NO_EXIST;
    if (m_triggerType == 1 && m_checkingDialog)
        m_checkingDialog->showLatest(m_info.localVersion);
}

void UpdateManager::refuseAnswer(const QString &why, const QString &shown)
{
    qWarning().noquote() << why;
    m_state = STATE_FAILED;
    if (m_triggerType == 1 && m_checkingDialog)
        m_checkingDialog->showRefused(shown);
}

void UpdateManager::onResponseResult(QByteArray data)
{
    const QJsonObject root = QJsonDocument::fromJson(data).object();
    const int errorCode = root.value(QStringLiteral("errorcode")).toInt(0);
    const QJsonObject d = root.value(QStringLiteral("data")).toObject();
    if (errorCode != 0) {
        setNoUpdate(QStringLiteral("[KX] UpdateManager::onResponseResult error_code %1").arg(errorCode));
        return;
    }
    if (d.isEmpty()) {
        setNoUpdate(QStringLiteral("Consistent version"));
        return;
    }
    const QString version = d.value(QStringLiteral("version")).toString();
    const QString url = d.value(QStringLiteral("url")).toString();
    // The version names a folder and goes into config.ini: only the strict form.
    if (!VersionRules::isStrictVersion(version)) {
        refuseAnswer(QStringLiteral("[KX] UpdateManager::onResponseResult version refused: ") + version.left(64),
                     QStringLiteral("新版本号无效，已拒绝更新"));
        return;
    }
    if (!packageUrlAllowed(url)) {
        refuseAnswer(QStringLiteral("[KX] UpdateManager::onResponseResult package URL refused: ") + url.left(256),
                     QStringLiteral("下载地址不可信，已拒绝更新"));
        return;
    }
    m_info.newVersion = version;
    m_info.newNumber = VersionRules::lastNumber(version);
    m_info.urls.append(url);
    qInfo() << "urls = " << m_info.urls;
    m_info.packageType = QString::number(d.value(QStringLiteral("packType")).toInt());
    const QString md5 = d.value(QStringLiteral("downloadmd5")).toString();
    if (m_info.packageType == QLatin1String("0"))
        m_info.diffMd5 = md5;
    else
        m_info.fullMd5 = md5;
    m_info.updateType = d.value(QStringLiteral("updateType")).toInt();
    m_info.updateMessage = d.value(QStringLiteral("updateMsg")).toString();
    if (m_info.updateType == 2)
        m_forced = true;

    int r = checkVersionKX(m_info.newVersion, m_info.localVersion);
    // No rollback: the offer must also be newer than every installed version folder.
    const QString newest = VersionRules::newestInstalled(m_info.installFolder);
    if (r >= 1 && !newest.isEmpty() && checkVersionKX(m_info.newVersion, newest) < 1) {
        qInfo() << "[KX] onResponseResult offered version not newer than installed" << newest;
        r = 0;
    }
    m_versionCompareResult = r;
    qInfo() << "[KX] onResponseResult::checkVersionKX result = " << r;
    if (r < 1) {
        qInfo() << "m_triggeredType" << m_triggerType;
        if (m_triggerType == 1) {
            if (m_checkingDialog)
                m_checkingDialog->showLatest(m_info.localVersion);
        } else {
            m_state = STATE_NO_EXIST;
        }
        return;
    }
    m_pendingUpdateType = m_info.updateType;
    qInfo() << "STATE_EXIST";
    if (m_triggerType == 0) {
        m_state = STATE_EXIST;
    } else if (m_triggerType == 1) {
        qInfo() << "UserClicked";
        if (m_checkingDialog)
            m_checkingDialog->close();
        showUpdateOpDialog(m_forced);
    } else {
        doDownload();
    }
}

void UpdateManager::checkOnStartup()
{
    if (m_triggerType != 0)
        return;
    qInfo() << "LoginCheck";
    const int r = checkVersionKX(m_info.newVersion, m_info.localVersion);
    qInfo() << "[KX] updateEx::checkVersionKX result = " << r;
    if (r <= 0)
        return;
    if (m_info.updateType == 2) {
        qInfo() << "[KX] exec force update";
        showUpdateOpDialog(true);
    } else if (m_info.updateType == 1) {
        qInfo() << "[KX] exec optional update";
        const QString ignored = Utils::getSettingValue(QStringLiteral("update"), QStringLiteral("IgnoreVersion")).toString();
        const QString startupTs = Utils::getSettingValue(QStringLiteral("update"), QStringLiteral("StartupTs")).toString();
        if (ignored == m_info.newVersion || startupTs == today()) {
            qInfo() << "[KX] Ignore the Version " << ignored;
            m_state = STATE_NO_EXIST;
            return;
        }
        showUpdateOpDialog(false);
        QString home;
        if (Utils::getHomeDir(home)) {
            Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("StartupTs"), today());
            qInfo() << "[KX] Set lastTimeNotify ==> " << today();
        }
    } else if (m_info.updateType == 0) {
        qInfo() << "Network request setting timer" << kSilentIntervalMs << "ms";
        delete m_silentTimer;
        m_silentTimer = new QTimer(this);
        connect(m_silentTimer, &QTimer::timeout, this, &UpdateManager::onCheckTimeout);
        m_silentTimer->start(kSilentIntervalMs);
        m_state = STATE_NO_EXIST;
    }
}

void UpdateManager::onCheckTimeout()
{
    qInfo() << "UpdateManager::onCheckTimeout()";
    checkout(2);
}

void UpdateManager::showCheckingDialog()
{
    if (m_checkingDialog) {
        qInfo() << "checking dialog is already showing";
    } else {
        m_checkingDialog = new CheckingDialog(mainWindow());
        connect(m_checkingDialog, &QDialog::finished, this, &UpdateManager::onCheckingDialogFinished);
        m_checkingDialog->setModal(true);
        m_checkingDialog->show();
    }
    QTimer::singleShot(1500, this, [this] { checkout(1); });
}

void UpdateManager::onUserCheckRequest(QWidget *window)
{
    auto *web = qobject_cast<WebMainWindow *>(window);
    if (m_pendingUpdateType != 0) {
        showCheckingDialog();
        return;
    }
    if (m_silentUpdateState == 1 || m_silentUpdateState == 2) {
        if (web)
            web->showUpdateResultHint(m_silentUpdateState);
    } else if (m_versionCompareResult >= 1) {
        if (web)
            web->showAutoUpdatingHint();
    } else {
        showCheckingDialog();
    }
}

void UpdateManager::showUpdateOpDialog(bool isImportant)
{
    QString home;
    if (!Utils::getHomeDir(home)) {
        qWarning() << "UpdateManager::showUpdateOpDialog" << "getHomeDir failed.";
        return;
    }
    if (m_checkingDialog)
        m_checkingDialog->close();
    auto *dialog = new UpdateOpDialog(m_triggerType == 1, isImportant, false, mainWindow());
    m_opDialog = dialog;
    dialog->setUpdateMessage(m_info.updateMessage);
    dialog->setVersionText(QStringLiteral("版本号 %1").arg(m_info.newVersion));
    connect(dialog, &UpdateOpDialog::autoDownload, this, &UpdateManager::onAutoDownload);
    connect(dialog, &UpdateOpDialog::skip, this, &UpdateManager::onSkip);
    connect(dialog, &UpdateOpDialog::showNextTime, this, &UpdateManager::onShowNextTime);
    connect(dialog, &UpdateOpDialog::btnClose, this, &UpdateManager::onBtnClose);
    connect(dialog, &UpdateOpDialog::update, this, &UpdateManager::onUpdate);
    connect(dialog, &QDialog::finished, this, &UpdateManager::onOpDialogFinished);
    runDialog(dialog);
}

void UpdateManager::onUpdate()
{
    qInfo() << "UpdateManager::onUpdate()";
    if (m_opDialog)
        m_opDialog->close();
    startDownload(m_forced);
    m_state = STATE_READY;
}

void UpdateManager::onSkip()
{
    if (m_opDialog)
        m_opDialog->close();
    QString home;
    if (!Utils::getHomeDir(home))
        return;
    Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("IgnoreVersion"), m_info.newVersion);
    qInfo() << "[KX] Set IgnoreVersion ==> " << m_info.newVersion;
}

void UpdateManager::onShowNextTime()
{
    if (m_opDialog)
        m_opDialog->close();
    QString home;
    if (!Utils::getHomeDir(home))
        return;
    Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("StartupTs"), today());
    Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("LaterAttention"), QStringLiteral("1"));
}

void UpdateManager::onBtnClose()
{
    qInfo() << "Button Close";
    if (m_info.updateType == 2)
        m_state = STATE_READY;
    else if (m_opDialog)
        m_opDialog->close();
}

void UpdateManager::onAutoDownload(bool stat)
{
    qInfo() << "UpdateManager::onAutoDownload stat->" << stat;
    QString home;
    if (!Utils::getHomeDir(home))
        return;
    m_autoDownload = stat;
    Utils::setAutoDownloadSetting(stat);
}

void UpdateManager::onOpDialogFinished(int)
{
    if (m_opDialog)
        m_opDialog->deleteLater();
    m_opDialog = nullptr;
}

void UpdateManager::startDownload(bool isImportant)
{
    qInfo() << "UpdateManager::startDownload -> isImportant:" << isImportant;
    auto *dialog = new UpdatingDialogEx(QStringLiteral("版本号 %1").arg(m_info.newVersion), isImportant, mainWindow());
    m_updatingDialog = dialog;
    connect(dialog, &QDialog::finished, this, &UpdateManager::onUpdatingDialogFinished);
    connect(dialog, &UpdatingDialogEx::retryDownload, this, &UpdateManager::onDownloadRetry);
    connect(dialog, &UpdatingDialogEx::cancelDownload, this, &UpdateManager::onDownloadCancel);
    if (m_installedVersion == m_info.newVersion && !m_finishedPath.isEmpty() && QFileInfo(m_finishedPath).isFile()) {
        dialog->setNewAppPath(m_finishedPath);
        dialog->setSuccessWidget();
    } else {
        doDownload();
        dialog->setProgressWidget();
    }
    runDialog(dialog);
}

void UpdateManager::doDownload()
{
    qInfo() << "UpdateManager::doDownload()";
    if (m_downloader) {
        // A background download already runs: the progress dialog follows it.
        qInfo() << "UpdateManager::doDownload()-> download handle is doing work.";
    } else {
        m_downloader = new UpdateBase(this);
        connect(m_downloader, &UpdateBase::finished, this, &UpdateManager::onDownloadFinished);
        QPointer<UpdateBase> loader = m_downloader;
        const VersionInfo copy = m_info;
        QTimer::singleShot(500, this, [this, loader, copy] {
            if (!loader)
                return;
            m_downloading = true;
            loader->start(copy);
        });
    }
    if (m_updatingDialog) {
        connect(m_downloader, &UpdateBase::progress, m_updatingDialog.data(), &UpdatingDialogEx::onProgress,
                Qt::UniqueConnection);
        m_updatingDialog->setProgressWidget();
    }
}

void UpdateManager::downloadFailed(const QString &pageTitle)
{
    if (m_updatingDialog)
        m_updatingDialog->setFailedWidget(pageTitle);
    if (m_downloader)
        m_downloader->deleteLater();
    m_downloader = nullptr;
    m_pendingUpdateType = -1;
    m_versionCompareResult = -1;
    m_state = m_info.updateType == 2 ? STATE_READY : STATE_FAILED;
    m_silentUpdateState = 2;
}

void UpdateManager::onDownloadFinished(int code, QString errMsg)
{
    qInfo() << "UpdateManager::onSlienceUpdateFinished -> code:" << code << errMsg;
    m_downloading = false;
    const QString packagePath = m_downloader ? m_downloader->packageFilePath() : QString();
    if (code != 0) {
        m_finishedPath.clear();
        downloadFailed(QStringLiteral("下载失败"));
        return;
    }
    const bool installed = m_info.packageType == QLatin1String("1") && installPackage(packagePath);
    // Installed or refused: neither the package nor its manifest is needed again.
    if (m_downloader)
        m_downloader->removeDownload();
    if (m_info.packageType != QLatin1String("1")) {
        // How a difference package would be applied is not defined: it is
        // never reported as installed, and the local version stays.
        qWarning() << "UpdateManager: difference package cannot be installed; update failed";
        m_finishedPath.clear();
        downloadFailed(QStringLiteral("解压失败"));
        return;
    }
    if (!installed) {
        qWarning() << "unzip failed!";
        m_finishedPath.clear();
        downloadFailed(QStringLiteral("解压失败"));
        m_state = STATE_FAILED;
        return;
    }
    QString home;
    if (Utils::getHomeDir(home))
        Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("NewTraitVer"), m_info.newVersion);
    m_installedVersion = m_info.newVersion;
    m_info.localVersion = m_info.newVersion;
    if (m_updatingDialog) {
        m_updatingDialog->setNewAppPath(m_finishedPath);
        m_updatingDialog->setSuccessWidget();
    }
    m_state = STATE_NO_EXIST;
    m_pendingUpdateType = -1;
    m_versionCompareResult = -1;
    m_silentUpdateState = 1;
    // Nothing newer is left to look for in this run.
    if (m_silentTimer)
        m_silentTimer->stop();
    if (m_downloader)
        m_downloader->deleteLater();
    m_downloader = nullptr;
}

bool UpdateManager::installPackage(const QString &packagePath)
{
    // Checked again here: the version names the folder and goes into config.ini.
    if (!VersionRules::isStrictVersion(m_info.newVersion))
        return false;
    // No rollback: newer than the running version and every installed folder.
    const QString newest = VersionRules::newestInstalled(m_info.installFolder);
    if (checkVersionKX(m_info.newVersion, m_info.localVersion) < 1
        || (!newest.isEmpty() && checkVersionKX(m_info.newVersion, newest) < 1)) {
        qWarning() << "UpdateManager::installPackage refused: not newer than" << m_info.localVersion << newest;
        return false;
    }
    const QString program = UpdateBase::launchedProgram(m_info.installFolder);
    if (!UpdateBase::unzipVersion(packagePath, m_info.installFolder, m_info.newVersion, program))
        return false;
    m_finishedPath = m_info.installFolder + QLatin1Char('/') + m_info.newVersion + QLatin1Char('/') + program;
    qInfo() << "finishedPkgPath " << m_finishedPath;
    Utils::writeIniValue(configPath(), QStringLiteral("version"), QStringLiteral("ver"), m_info.newVersion);
    Utils::writeIniValue(configPath(), QStringLiteral("version"), QStringLiteral("number"), QString::number(m_info.newNumber));
    writeRegedit(m_info.newVersion);
    return true;
}

void UpdateManager::onDownloadRetry()
{
    qInfo() << "UpdateManager::onDownloadRetry()";
    if (m_updatingDialog)
        m_updatingDialog->setProgressWidget();
    if (!m_downloader)
        doDownload();
}

void UpdateManager::onDownloadCancel()
{
    qInfo() << "UpdateManager::onDownloadCancel()";
    if (m_downloader) {
        m_downloader->disconnect();
        m_downloader->deleteLater();
        m_downloader = nullptr;
        m_downloading = false;
    }
    QString home;
    if (Utils::getHomeDir(home)) {
        Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("PkgPath"), QString());
        Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("PkgVer"), QString());
        const QString from = Utils::getSettingValue(QStringLiteral("update"), QStringLiteral("AutoDownloadFrom")).toString();
        if (from == m_info.newVersion)
            Utils::setSettingValue(QStringLiteral("update"), QStringLiteral("AutoDownloadFrom"), m_info.localVersion);
        if (VersionRules::isStrictVersion(m_info.localVersion))
            Utils::writeIniValue(configPath(), QStringLiteral("version"), QStringLiteral("ver"), m_info.localVersion);
        m_installedVersion.clear();
        m_finishedPath.clear();
    }
    if (m_info.updateType == 2)
        m_state = STATE_READY;
}

void UpdateManager::onUpdatingDialogFinished(int)
{
    if (m_updatingDialog)
        m_updatingDialog->deleteLater();
    m_updatingDialog = nullptr;
}

void UpdateManager::onCheckingDialogFinished(int)
{
    if (m_checkingDialog)
        m_checkingDialog->deleteLater();
    m_checkingDialog = nullptr;
}

void UpdateManager::writeRegedit(const QString &version)
{
    // The uninstall entry's version, kept under the current user: no
    // elevated rights are needed to record an update.
    auto reg = zor::win::openUserRegistry(registryKey());
    if (!reg) {
        qWarning() << "UpdateManager::writeRegedit no registry key";
        return;
    }
    reg->setValue(QStringLiteral("DisplayVersion"), version);
    reg->sync();
    qInfo() << "UpdateManager::writeRegedit DisplayVersion"
            << reg->value(QStringLiteral("DisplayVersion"), QStringLiteral("error")).toString();
}

void installUpdater()
{
    StartupSeams::setUpdater([] {
        StartupChain::Updater u;
        u.checkout = [](int t) { UpdateManager::instance()->checkout(t); };
        u.state = [] { return UpdateManager::instance()->state(); };
        u.checkOnStartup = [] { UpdateManager::instance()->checkOnStartup(); };
        return u;
    }());
    WebWindowHooks::setUpdateCheck([](QWidget *w) { UpdateManager::instance()->onUserCheckRequest(w); });
}
