#pragma once
// The classroom's widget web view (the evaluation dialog's page): publishes
// "web_bridge" with the page scripts and hands each page message at once to
// its bridge; the bridge's answers run as script in the page.
//
// Settings are the page's own, never the process-wide defaults; local
// content cannot read remote addresses. Camera and microphone go only to
// origins on the bridge's allow-list, every other feature (the location
// included) is denied.

#include "JsContext.h"
#include "PageBridgeSlot.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class VkBridge;

class WebUI : public QWebEngineView, public JsContextCallback
{
    Q_OBJECT
public:
    explicit WebUI(QWidget *parent = nullptr);
    ~WebUI() override;

    void initWebChannel();
    void onPageMessage(const QByteArray &msg) override;
    // Sends "window.handleMessageFromNative(" + json + ")".
    void replyToPage(const QString &json);
    void loadUrl(const QUrl &url);

    VkBridge *bridge() const { return m_bridge.bridge(); }
    JsContext *context() const { return m_context; }

    // The rule the view answers feature requests with.
    static bool grantsFeature(const QUrl &securityOrigin, QWebEnginePage::Feature feature);

signals:
    void emJsMessage(QByteArray msg);
    void sentmessgTojs(QString);
    // Every answer to a feature request (tests and the log read it).
    void featureAnswered(QUrl securityOrigin, int feature, bool granted);

public slots:
    void sendMessageToJs(QString msg);
    void setPageFeaturePermission(QUrl securityOrigin, QWebEnginePage::Feature feature);

private:
    VkBridge *makeBridge();

    QWebEnginePage *m_page = nullptr;
    JsContext *m_context = nullptr;
    PageBridgeSlot m_bridge;
};
