#pragma once
// The student program's web view: shows the service's page, publishes the
// "web_bridge" channel object with the page scripts, hands the page's
// messages on as notifyJsMessage, and runs replies and events in the page.
//
// Only pages whose origin is allowed (the service's, or a file in the
// program's pages folder) reach native code: their messages pass, their
// capture permissions are granted, and the main frame stays on them; a main
// frame navigation elsewhere is cancelled and handed to the system browser.

#include "JsContext.h"
#include "VkOriginAllowList.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

class QWebEngineDownloadItem;
class QWebEngineProfile;
class VkBridge;

class CustomPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using OriginCheck = std::function<bool(const QUrl &)>;
    using ExternalOpener = std::function<void(const QUrl &)>;

    CustomPage(QWebEngineProfile *profile, QObject *parent);
    void setOriginCheck(OriginCheck check);
    // Where a refused main frame address goes (the system browser by default).
    void setExternalOpener(ExternalOpener opener);

signals:
    void sigReload();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    OriginCheck m_allowed;
    ExternalOpener m_openExternally;
};

class WebUI : public QWebEngineView, public JsContextCallback
{
    Q_OBJECT
public:
    explicit WebUI(QWidget *parent = nullptr);
    ~WebUI() override;

    // The origins whose pages may use the bridge; set before the first load.
    void setAllowList(const VkOriginAllowList &allowList);
    bool isAllowed(const QUrl &url) const;
    CustomPage *customPage() const { return m_page; }

    void initWebChannel();
    void loadUrl(const QUrl &url);
    void handleListenEventFromNative(const QString &json);
    void sendResponseToJs(const QString &json);

    void messageCallback(const QByteArray &message) override;

signals:
    void notifyJsMessage(QString msg);
    void sigReload();

public slots:
    void setPageFeaturePermission(QUrl securityOrigin, QWebEnginePage::Feature feature);
    void sendMessageToJs(QString msg);
    void on_webDownload(QWebEngineDownloadItem *item);

private:
    CustomPage *m_page = nullptr;
    VkBridge *m_bridge = nullptr;
    JsContext *m_context = nullptr;
    VkOriginAllowList m_allowList;
};
