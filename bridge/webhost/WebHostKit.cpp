#include "WebHostKit.h"

#include "VkOriginAllowList.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QWebEngineSettings>
#include <QWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineScriptCollection>

namespace WebHostKit {

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void injectPageScript(QWebEnginePage *page, const QString &name, const QString &source,
                      QWebEngineScript::InjectionPoint point)
{
    if (!page)
        return;
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setRunsOnSubFrames(false);
    script.setWorldId(QWebEngineScript::MainWorld);
    page->scripts().insert(script);
}

void enablePageAttributes(QWebEngineSettings *settings)
{
    if (!settings)
        return;
    for (auto attribute : {QWebEngineSettings::PluginsEnabled, QWebEngineSettings::AutoLoadImages,
                           QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::JavascriptCanOpenWindows,
                           QWebEngineSettings::JavascriptCanAccessClipboard,
                           QWebEngineSettings::LinksIncludedInFocusChain, QWebEngineSettings::LocalStorageEnabled,
                           QWebEngineSettings::Accelerated2dCanvasEnabled, QWebEngineSettings::WebGLEnabled})
        settings->setAttribute(attribute, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

void placeInHost(QWidget *host, QWidget *view)
{
    if (!host || !view || host->layout())
        return;
    auto *layout = new QHBoxLayout(host);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

const QList<QWebEnginePage::Feature> &captureFeatures()
{
    static const QList<QWebEnginePage::Feature> features{
        QWebEnginePage::MediaAudioCapture, QWebEnginePage::MediaVideoCapture, QWebEnginePage::MediaAudioVideoCapture};
    return features;
}

bool isCaptureFeature(QWebEnginePage::Feature feature)
{
    return captureFeatures().contains(feature);
}

bool grantsFeature(const VkOriginAllowList &allowList, const QUrl &origin, QWebEnginePage::Feature feature)
{
    return isCaptureFeature(feature) && allowList.allows(origin);
}

QString hybridReplyJson(const QString &msg, const QString &errmsg, bool result, const QString &callbackId, int type)
{
    const QJsonObject reply{
        {QStringLiteral("callbackId"), callbackId},
        {QStringLiteral("status"), result ? 1 : 0},
        {QStringLiteral("complete"), type},
        {QStringLiteral("errorMessage"), errmsg},
        {QStringLiteral("data"), msg},
    };
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

QList<QSslCertificate> applicationBundle()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/ca-bundle.crt");
    QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (certs.isEmpty())
        certs = QSslCertificate::fromPath(path, QSsl::Der, QSslCertificate::PatternSyntax::FixedString);
    return certs;
}

bool pinnedByApplicationBundle(const QList<QSslCertificate> &chain)
{
    if (chain.isEmpty() || chain.first().isNull())
        return false;
    return applicationBundle().contains(chain.first());
}

QString shortUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace WebHostKit
