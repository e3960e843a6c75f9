#include "WebView.h"

#include "LinkPolicy.h"
#include "WebBridge.h"

#include <QDebug>
#include <QMetaEnum>
#include <QTimer>
#include <QWebChannel>

namespace {

// A page that reports its console lines through the view.
class LegacyPage : public QWebEnginePage {
public:
    LegacyPage(WebView *view) : QWebEnginePage(view), m_view(view) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        emit m_view->consoleMessage(message, source, line);
    }

private:
    WebView *m_view;
};

bool isMediaCapture(QWebEnginePage::Feature f)
{
    return f == QWebEnginePage::MediaAudioCapture || f == QWebEnginePage::MediaVideoCapture
        || f == QWebEnginePage::MediaAudioVideoCapture;
}

}  // namespace

WebView::WebView(QWidget *parent) : QWebEngineView(parent), m_bridge(new WebBridge(this))
{
    setPage(new LegacyPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("bridge"), m_bridge);
    page()->setWebChannel(channel);

    connect(this, &QWebEngineView::loadStarted, this, &WebView::onLoadStart);
    connect(this, &QWebEngineView::loadFinished, this, qOverload<bool>(&WebView::onLoadEnd));
    connect(this, &QWebEngineView::urlChanged, this, &WebView::onUrlChanged);
    connect(page(), &QWebEnginePage::featurePermissionRequested, this, &WebView::onFeaturePermissionRequested);
    connect(page(), &QWebEnginePage::windowCloseRequested, m_bridge, &WebBridge::requestClose);

    connect(m_bridge, &WebBridge::invokeQtFunction, this, &WebView::invokeQtFunction);
    connect(m_bridge, &WebBridge::notifyJoinRoom, this, &WebView::notifyJoinRoom);
    connect(m_bridge, &WebBridge::notifySetEvaluate, this, &WebView::notifySetEvaluate);
    connect(m_bridge, &WebBridge::notifyCheckCourseware, this, &WebView::notifyCheckCourseware);
    connect(m_bridge, &WebBridge::notifyPreparesLesson, this, &WebView::notifyPreparesLesson);
    connect(m_bridge, &WebBridge::notifyLookEvaluate, this, &WebView::notifyLookEvaluation);
    connect(m_bridge, &WebBridge::notifyLookPapers, this, &WebView::notifyLookPapers);
    connect(m_bridge, &WebBridge::notifyFutureList, this, &WebView::onLoadFutureWebList);
}

void WebView::onLoadStateChange(bool isLoading) { qDebug() << Q_FUNC_INFO << isLoading; }

void WebView::onLoadStart()
{
    onLoadStateChange(true);
    emit loadStart();
}

void WebView::onLoadEnd(int httpStatusCode)
{
    onLoadStateChange(false);
    emit loadEnd(httpStatusCode);
}

void WebView::onLoadError(int errorCode, const QString &errorMsg, const QString &failedUrl)
{
    emit loadError(errorCode, errorMsg, failedUrl);
}

void WebView::onLoadEnd(bool ok)
{
    qInfo() << "WebView::onLoadEnd" << ok;
    onLoadEnd(ok ? 200 : 400);
    if (!ok) {
        m_loadFailed = 1;
        onLoadError(400, QStringLiteral("load failed"),
                    url().toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
        emit notifyLoadWebPage(false);
    } else if (m_loadFailed) {
        m_loadFailed = 0;
        emit notifyLoadWebPage(true);
    }
    QTimer::singleShot(500, this, &WebView::notifyLoading);
}

void WebView::onUrlChanged(const QUrl &url)
{
    const QString text = url.toString();
    qInfo().noquote() << Q_FUNC_INFO << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    emit urlChanged(text);
}

void WebView::onFeaturePermissionRequested(const QUrl &securityOrigin, QWebEnginePage::Feature feature)
{
    const char *name = QMetaEnum::fromType<QWebEnginePage::Feature>().valueToKey(feature);
    qInfo() << Q_FUNC_INFO << (name ? name : "unknown");
    if (!page())
        return;
    // Capture is for the service's own pages only; everything else is denied.
    const bool grant = isMediaCapture(feature) && LinkPolicy::isServiceOrigin(securityOrigin);
    qInfo() << Q_FUNC_INFO << (grant ? "1" : "0");
    page()->setFeaturePermission(securityOrigin, feature,
                                 grant ? QWebEnginePage::PermissionGrantedByUser
                                       : QWebEnginePage::PermissionDeniedByUser);
}

void WebView::onRecConnection() { qInfo() << "WebView::onRecConnection" << "recconnection"; }

void WebView::onRecSocketErr(QAbstractSocket::SocketError socketError) { qInfo() << Q_FUNC_INFO << socketError; }

void WebView::onRecSocketServerErr(QWebSocketProtocol::CloseCode code) { qInfo() << Q_FUNC_INFO << code; }

void WebView::onClosed() { qInfo() << "WebView::onClosed" << "close"; }

void WebView::onLoadFutureWebList(const QString &weburl) { LinkPolicy::openExternal(weburl); }
