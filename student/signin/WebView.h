#pragma once
// The older web view for the service's pages: load state, permissions and
// the page bridge (WebBridge, published to the page as "bridge" over a web
// channel), whose lesson requests it passes on as its own signals.
// Camera and microphone go only to the service's own origins.

#include <QAbstractSocket>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWebSocketProtocol>

class WebBridge;

class WebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);

    WebBridge *bridge() const { return m_bridge; }

signals:
    void invokeQtFunction(QString method, QString args);
    void urlChanged(QString url);
    void loadStart();
    void loadEnd(int httpStatusCode);
    void loadError(int errorCode, QString errorMsg, QString failedUrl);
    void consoleMessage(QString message, QString source, int line);
    void downloadFinished(QString filePath);
    void notifyJoinRoom(QString str, bool replay);
    void notifySetEvaluate(QString str);
    void notifyLoadWebPage(bool _ok);
    void notifyCheckCourseware(QString str);
    void notifyPreparesLesson(QString link);
    void notifyLookEvaluation(QString str);
    void notifyLoading();
    void notifyLookPapers(QString str);

protected slots:
    virtual void onLoadStateChange(bool isLoading);
    virtual void onLoadStart();
    virtual void onLoadEnd(int httpStatusCode);
    virtual void onLoadError(int errorCode, const QString &errorMsg, const QString &failedUrl);

private slots:
    void onUrlChanged(const QUrl &url);
    void onLoadEnd(bool ok);
    void onFeaturePermissionRequested(const QUrl &securityOrigin, QWebEnginePage::Feature feature);
    void onRecConnection();
    void onRecSocketErr(QAbstractSocket::SocketError socketError);
    void onRecSocketServerErr(QWebSocketProtocol::CloseCode code);
    void onClosed();
    void onLoadFutureWebList(const QString &weburl);

private:
    WebBridge *m_bridge = nullptr;
    int m_loadFailed = 0;
};
