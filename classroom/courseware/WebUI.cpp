#include "WebUI.h"

#include "VkBridge.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"
#include "WebHostKit.h"

#include <QDebug>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>

namespace {

// Trusts the service's certificate of the application's bundle besides the
// web engine's own store; every other certificate error stays fatal.
class PinnedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool certificateError(const QWebEngineCertificateError &error) override
    {
        const bool accept = error.isOverridable() && WebHostKit::pinnedByApplicationBundle(error.certificateChain());
        qInfo().noquote() << "[WebUI] certificate error" << int(error.error()) << "for"
                          << WebHostKit::shortUrl(error.url()) << (accept ? "accepted: pinned" : "refused");
        return accept;
    }
};

}  // namespace

WebUI::WebUI(QWidget *parent)
    : QWebEngineView(parent), m_bridge([this] { return makeBridge(); })
{
    m_page = new PinnedPage(this);
    // The page's own settings, never the process-wide defaults.
    WebHostKit::enablePageAttributes(m_page->settings());
    setPage(m_page);

    m_context = new JsContext(this, this);
    connect(this, &WebUI::sentmessgTojs, m_context, &JsContext::reviveMesFromWebUi);
    // The bridge serves the document shown; another document gets a new one.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { m_bridge.follow(url); });
}

WebUI::~WebUI()
{
    // The page goes before the view it belongs to.
    delete m_page;
    m_page = nullptr;
}

VkBridge *WebUI::makeBridge()
{
    auto *bridge = new VkBridge(this);
    connect(bridge, &VkBridge::sigResponse, this, &WebUI::sendMessageToJs);
    return bridge;
}

void WebUI::initWebChannel()
{
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this, &WebUI::setPageFeaturePermission,
            Qt::UniqueConnection);
    setContextMenuPolicy(Qt::NoContextMenu);
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("web_bridge"), m_context);
    m_page->setWebChannel(channel);
    const QString channelScript = WebHostKit::readTextFile(QStringLiteral(":/res/js/qwebchannelEx"));
    const QString bridgeScript = WebHostKit::readTextFile(QStringLiteral(":/res/js/vkbridgeEx"));
    WebHostKit::injectPageScript(m_page, QStringLiteral("qwebchannelEx"), channelScript);
    WebHostKit::injectPageScript(m_page, QStringLiteral("vkbridgeEx"), bridgeScript);
    // A page that is already loaded gets the bridge too.
    m_page->runJavaScript(channelScript + bridgeScript);
}

void WebUI::onPageMessage(const QByteArray &msg)
{
    qDebug().noquote() << "++++++++WebUI" << VkJSUtils::describeMessage(msg);
    emit emJsMessage(msg);
    m_bridge.bridge()->handlePageMessage(msg);
}

void WebUI::sendMessageToJs(QString msg)
{
    qDebug().noquote() << "********WebUI" << VkJSUtils::describeMessage(msg.toUtf8());
    m_page->runJavaScript(msg);
}

void WebUI::replyToPage(const QString &json)
{
    qDebug().noquote() << "WebUI sendMessageToJs msg: " << VkJSUtils::describeMessage(json.toUtf8());
    sendMessageToJs(QStringLiteral("window.handleMessageFromNative(") + json + QLatin1Char(')'));
}

bool WebUI::grantsFeature(const QUrl &securityOrigin, QWebEnginePage::Feature feature)
{
    return WebHostKit::grantsFeature(VkPluginManager::instance()->allowList(), securityOrigin, feature);
}

void WebUI::setPageFeaturePermission(QUrl securityOrigin, QWebEnginePage::Feature feature)
{
    const bool grant = grantsFeature(securityOrigin, feature);
    qInfo().noquote() << "[WebUI] feature" << int(feature) << "for" << WebHostKit::shortUrl(securityOrigin)
                      << (grant ? "granted" : "denied");
    m_page->setFeaturePermission(securityOrigin, feature,
                                 grant ? QWebEnginePage::PermissionGrantedByUser
                                       : QWebEnginePage::PermissionDeniedByUser);
    emit featureAnswered(securityOrigin, int(feature), grant);
}

void WebUI::loadUrl(const QUrl &url)
{
    qInfo().noquote() << "WebUI loadUrl:" << WebHostKit::shortUrl(url);
    m_page->load(url);
}
