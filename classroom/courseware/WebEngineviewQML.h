#pragma once
// Control object of the board scene's courseware web view: polls the page
// message queue every 10 ms and hands one message per tick to its bridge,
// runs the bridge's answers in the page through the scene's
// "revieceDataFromNative", and sets the page address, the courseware type and
// the blackboard layer through the scene's functions.

#include "PageBridgeSlot.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class JsContextEX;
class VkBridge;

class WebEngineviewQML : public QObject
{
    Q_OBJECT
    // Hands the allow-list's origins to the page-side bridge script.
    Q_PROPERTY(QString pageConfigScript READ pageConfigScript CONSTANT)
public:
    static constexpr int kPollMs = 10;

    explicit WebEngineviewQML(QObject *parent = nullptr);
    ~WebEngineviewQML() override;

    void setWebUrl(const QString &url);
    void changeCourseType(const QString &type);
    void showBlackboard();

    VkBridge *bridge() const { return m_bridge.bridge(); }

    // Whether the courseware view may show this address: "about:blank", or
    // an http(s) address whose origin is on the bridge's allow-list.
    static bool coursewareUrlAllowed(const QString &url);
    Q_INVOKABLE bool isCoursewareUrlAllowed(const QString &url) const { return coursewareUrlAllowed(url); }

    // Whether the server of an allowed courseware address presents the
    // certificate the application's bundle pins (the service's own, which
    // the web engine's store does not know); answered by certificateChecked.
    Q_INVOKABLE void checkPinnedCertificate(const QString &url);

    // Set by the program from its bridge settings before the scene loads.
    static void setPageConfigScript(const QString &script);
    QString pageConfigScript() const;

public slots:
    void slotMsgTimer();
    void sendMessageToJs(QString msg);
    // The view shows another document: the contexts bound to the old page
    // go with its bridge, so the new page gets none of the old page's events.
    void setPageUrl(const QUrl &url);

signals:
    void sentmessgTojsA(QString);
    void certificateChecked(QString url, bool pinned);

private:
    VkBridge *makeBridge();
    bool callScene(const char *function, const QVariant *arg, QVariant *result);

    JsContextEX *m_context = nullptr;
    std::unique_ptr<QTimer> m_timer;
    PageBridgeSlot m_bridge;
};
