#include "WebUI.h"

#include "BridgeLog.h"
#include "VkBridge.h"
#include "WebHostKit.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QWebChannel>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

using WebHostKit::shortUrl;

CustomPage::CustomPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    m_openExternally = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

void CustomPage::setOriginCheck(OriginCheck check) { m_allowed = std::move(check); }
void CustomPage::setExternalOpener(ExternalOpener opener) { m_openExternally = std::move(opener); }

bool CustomPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && m_allowed && !m_allowed(url)) {
        // The bridge is only for the service's pages: anything else opens in
        // the system browser, and only web addresses go there.
        const QString scheme = url.scheme().toLower();
        qWarning().noquote() << "[CustomPage][acceptNavigationRequest] refused main frame navigation to"
                             << shortUrl(url);
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && m_openExternally)
            m_openExternally(url);
        return false;
    }
    if (isMainFrame && (type == NavigationTypeLinkClicked || type == NavigationTypeReload))
        emit sigReload();
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

WebUI::WebUI(QWidget *parent) : QWebEngineView(parent)
{
    WebHostKit::enablePageAttributes(QWebEngineSettings::defaultSettings());

    // The service's pages carry the session token: their profile is off the
    // record, so its HTTP cache, cookies, history and storage stay in memory
    // and nothing of them is left on disk.
    auto *profile = new QWebEngineProfile(this);
    WebHostKit::enablePageAttributes(profile->settings());
    m_page = new CustomPage(profile, this);
    m_page->setOriginCheck([this](const QUrl &url) { return isAllowed(url); });
    // Local pages must not read remote addresses; set per page, not process-wide.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(m_page, &CustomPage::sigReload, this, &WebUI::sigReload);
    setPage(m_page);
    connect(m_page->profile(), &QWebEngineProfile::downloadRequested, this, &WebUI::on_webDownload,
            Qt::UniqueConnection);

    m_bridge = new VkBridge(this);
    m_context = new JsContext(this, this);
    connect(m_bridge, &VkBridge::sigResponse, this, &WebUI::sendMessageToJs);
    QNetworkProxyFactory::setUseSystemConfiguration(false);
}

WebUI::~WebUI()
{
    // The page goes before the view it belongs to.
    delete m_page;
    m_page = nullptr;
}

void WebUI::setAllowList(const VkOriginAllowList &allowList) { m_allowList = allowList; }

bool WebUI::isAllowed(const QUrl &url) const { return m_allowList.allows(url); }

void WebUI::initWebChannel()
{
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this, &WebUI::setPageFeaturePermission);
    setContextMenuPolicy(Qt::NoContextMenu);
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("web_bridge"), m_context);
    m_page->setWebChannel(channel);
    WebHostKit::injectPageScript(m_page, QStringLiteral("qwebchannel"),
                                 WebHostKit::readTextFile(QStringLiteral(":/res/js/qwebchannel")));
    WebHostKit::injectPageScript(m_page, QStringLiteral("vkbridge"),
                                 WebHostKit::readTextFile(QStringLiteral(":/res/js/vkbridge")));
}

void WebUI::loadUrl(const QUrl &url)
{
    qInfo().noquote() << "loadUrl:" << shortUrl(url);
    m_page->load(url);
}

void WebUI::setPageFeaturePermission(QUrl securityOrigin, QWebEnginePage::Feature feature)
{
    const bool grant = WebHostKit::grantsFeature(m_allowList, securityOrigin, feature);
    qInfo().noquote() << "[WebUI][setPageFeaturePermission]" << shortUrl(securityOrigin) << "feature" << feature
                      << (grant ? "granted" : "denied");
    m_page->setFeaturePermission(securityOrigin, feature,
                                 grant ? QWebEnginePage::PermissionGrantedByUser
                                       : QWebEnginePage::PermissionDeniedByUser);
}

void WebUI::sendMessageToJs(QString msg)
{
    qInfo().noquote() << "********" << BridgeLog::describeScript(msg);
    m_page->runJavaScript(msg);
}

void WebUI::handleListenEventFromNative(const QString &json)
{
    sendMessageToJs(QStringLiteral("window.handleListenEventFromNative(") + json + QLatin1Char(')'));
}

void WebUI::sendResponseToJs(const QString &json)
{
    sendMessageToJs(QStringLiteral("window.handleMessageFromNative(") + json + QLatin1Char(')'));
}

void WebUI::messageCallback(const QByteArray &message)
{
    const QUrl pageUrl = m_page->url();
    if (!isAllowed(pageUrl)) {
        qWarning().noquote() << "[WebUI][messageCallback] message from a page outside the allowed origins dropped:"
                             << shortUrl(pageUrl);
        return;
    }
    emit notifyJsMessage(QString::fromUtf8(message));
}

void WebUI::on_webDownload(QWebEngineDownloadItem *item)
{
    if (!item || item->page() != m_page)
        return;
    const QString proposed = item->downloadDirectory() + QLatin1Char('/') + item->downloadFileName();
    qInfo().noquote() << "item -> path(): " << proposed;
    const QString suffix = QFileInfo(item->downloadFileName()).suffix();
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), proposed,
                                                        QStringLiteral("文件(*.%1)").arg(suffix));
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    item->setDownloadDirectory(info.absolutePath());
    item->setDownloadFileName(info.fileName());
    item->accept();
}
