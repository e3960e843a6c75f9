#include "WebViewManager.h"

#include "VkJSResponse.h"
#include "VkJSUtils.h"
#include "WebHostKit.h"
#include "WebUI.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <memory>

WebViewManager::WebViewManager(QWidget *host, QObject *parent) : QObject(parent), m_host(host)
{
    m_view = new WebUI(host);
    connect(m_view, &WebUI::notifyJsMessage, this, &WebViewManager::notifyJsMessage);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewManager::loadFinished);
    connect(m_view, &QWebEngineView::loadStarted, this, &WebViewManager::loadStarted);
    connect(m_view, &QWebEngineView::urlChanged, this, &WebViewManager::urlChanged);
    connect(m_view, &WebUI::sigReload, this, &WebViewManager::sigReload);
}

WebViewManager::~WebViewManager() { delete m_view.data(); }

void WebViewManager::setAllowList(const VkOriginAllowList &allowList)
{
    if (m_view)
        m_view->setAllowList(allowList);
}

void WebViewManager::initWebChannel()
{
    if (m_view)
        m_view->initWebChannel();
}

void WebViewManager::load(const QString &url)
{
    if (!m_view)
        return;
    const QUrl address = QUrl(url, QUrl::TolerantMode);
    m_view->loadUrl(address);
    m_view->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Camera and microphone for the service's own page, asked in advance;
    // the view refuses them to any other origin and never grants location.
    for (auto feature : WebHostKit::captureFeatures())
        m_view->setPageFeaturePermission(address, feature);
    WebHostKit::placeInHost(m_host, m_view);
}

QString WebViewManager::replyJson(const QString &msg, const QString &errmsg, bool result, const QString &callbackId,
                                  int type)
{
    return WebHostKit::hybridReplyJson(msg, errmsg, result, callbackId, type);
}

void WebViewManager::onSendHybridMessage(QString msg, QString errmsg, bool result, QString callbackId, int type)
{
    qInfo().noquote() << "onSendHybridMessage callbackId=" << callbackId << "status=" << (result ? 1 : 0);
    if (m_view)
        m_view->sendResponseToJs(replyJson(msg, errmsg, result, callbackId, type));
}

void WebViewManager::sendListenEvent(const QString &name, const QJsonObject &data)
{
    if (!m_view)
        return;
    std::unique_ptr<VkJSResponse> response(VkJSUtils::instance()->createJsResponse(name, true, true, QString(), data));
    m_view->handleListenEventFromNative(response->toString());
}

void WebViewManager::reload()
{
    if (m_view)
        m_view->reload();
}
