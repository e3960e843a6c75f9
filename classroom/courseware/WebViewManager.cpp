#include "WebViewManager.h"

#include "VkBridgeConfig.h"
#include "WebHostKit.h"
#include "WebUI.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

WebViewManager::WebViewManager(QWidget *host, QObject *parent) : QObject(parent), m_host(host)
{
    m_view = new WebUI(host);
    connect(m_view, &WebUI::emJsMessage, this, &WebViewManager::emWebJsMessage);
    connect(m_view, &WebUI::sentmessgTojs, this, &WebViewManager::sentmessgTojsA);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewManager::loadFinished);
    connect(m_view, &QWebEngineView::loadStarted, this, &WebViewManager::loadStarted);
}

WebViewManager::~WebViewManager()
{
    delete m_view.data();
}

void WebViewManager::initWebChannel()
{
    if (m_view)
        m_view->initWebChannel();
}

QUrl WebViewManager::addressFor(const QString &url)
{
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return QUrl(url, QUrl::TolerantMode);
    const QString pages = VkBridgeConfig::pagesFolder();
    if (url.startsWith(QLatin1String("file:///"))) {
        // Only the program's own pages: the canonical path (links resolved)
        // must lie inside the canonical pages folder.
        const QString file = QFileInfo(QUrl(url, QUrl::TolerantMode).toLocalFile()).canonicalFilePath();
        const QString root = QFileInfo(pages).canonicalFilePath();
        if (file.isEmpty() || root.isEmpty() || !file.startsWith(root + QLatin1Char('/'))) {
            qWarning() << "[WebViewManager] refused a local file outside the pages folder";
            return QUrl();
        }
        return QUrl::fromLocalFile(file);
    }
    const QString index = QDir(pages).path() + QStringLiteral("/index.html");
    qInfo().noquote() << "[WebViewManager] local start page" << index;
    return QUrl::fromLocalFile(index);
}

void WebViewManager::load(const QString &url)
{
    if (!m_view)
        return;
    const QUrl address = addressFor(url);
    if (!address.isValid())
        return;
    m_view->loadUrl(address);
    m_view->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Camera and microphone asked in advance; the view's rule grants them to
    // listed origins only, and the location is never granted.
    for (auto feature : WebHostKit::captureFeatures())
        m_view->setPageFeaturePermission(address, feature);
    WebHostKit::placeInHost(m_host, m_view);
}

void WebViewManager::reload()
{
    if (m_view)
        m_view->reload();
}

void WebViewManager::onSendHybridMessage(QString msg, QString errmsg, bool result, QString callbackId, int type)
{
    if (m_view)
        m_view->replyToPage(WebHostKit::hybridReplyJson(msg, errmsg, result, callbackId, type));
}
