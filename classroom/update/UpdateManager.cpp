#include "UpdateManager.h"

#include "CrashVault.h"
#include "NetworkHelper.h"
#include "PackageCheck.h"
#include "StuMainWindow.h"
#include "UpdateDialog.h"
#include "UpdatePaths.h"
#include "UpdateUi.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrl>

using zor::network::NetworkHelper;

namespace {

QString &originOverride()
{
    static QString s;
    return s;
}

}  // namespace

UpdateManager::UpdateManager(QObject *parent) : QObject(parent) {}

QString UpdateManager::serviceOrigin()
{
    return originOverride().isEmpty() ? StuMainWindow::updateServiceOrigin() : originOverride();
}

void UpdateManager::setServiceOrigin(const QString &origin) { originOverride() = origin; }

bool UpdateManager::parseVersionReply(const QJsonValue &value)
{
    const QJsonObject data = value.toObject().value(QLatin1String("data")).toObject();
    versionName = data.value(QLatin1String("version_name")).toString();
    downloadUrl = data.value(QLatin1String("download_url")).toString();
    note = data.value(QLatin1String("note")).toString();
    stampedUrl = downloadUrl + QLatin1Char('?') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh"));
    return !versionName.isEmpty() && !stampedUrl.isEmpty();
}

void UpdateManager::requestVersion()
{
    auto *helper = new NetworkHelper(this, QString());
    connect(helper, &NetworkHelper::httpFinished, this, &UpdateManager::onSoftwareUpdateResult);
    QNetworkRequest request(QUrl(serviceOrigin() + QLatin1String(kVersionPath)));
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    helper->post(request, "client_type=1", true, 6000);
}

void UpdateManager::onSoftwareUpdateResult(bool result, const QJsonValue &value, const QString &err)
{
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
    if (!result) {
        CrashVault_SDK::checkExceptionInfos(QStringLiteral("Update_Module"), QStringLiteral("update falied!"));
        const int answer = UpdateUi::instance().messageBox(tr("Get update info failed."), tr("Error:") + err, 6,
                                                           tr("retry"), tr("Cancel"));
        if (answer == 2) {
            fastUpdate = false;
            requestVersion();
        } else {
            status = 1;
        }
        return;
    }
    if (!parseVersionReply(value)) {
        qWarning() << "json data is not complete.";
        status = 2;
        return;
    }
    qInfo().noquote() << "Current version:" << versionName;
    // Only a newer version, both written as digits and dots, is an update.
    const QString own = QLatin1String(UpdatePaths::kOwnVersion);
    if (!PackageCheck::isVersionText(versionName) || StuMainWindow::compareVersion(versionName, own) <= 0) {
        status = 2;
        return;
    }
    // No elevation here: the update writes only where this user may.
    qInfo() << "[UpdateManager] no elevated restart on this system; updating as this user";
    UpdateDialog dialog;
    dialog.setVersionInfo(versionName, note, downloadUrl, stampedUrl);
    if (fastUpdate)
        dialog.startFastDownLoad();
    else
        dialog.startDownLoad();
    UpdateUi::instance().runDialog(&dialog);
    status = dialog.resultCode();
}
