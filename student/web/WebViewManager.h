#pragma once
// Owns the one web view, puts it into its host widget, passes the view's
// signals on, and writes the reply and listen-event texts for the page.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWidget;
class VkOriginAllowList;
class WebUI;

class WebViewManager : public QObject
{
    Q_OBJECT
public:
    WebViewManager(QWidget *host, QObject *parent = nullptr);
    ~WebViewManager() override;

    void setAllowList(const VkOriginAllowList &allowList);
    void initWebChannel();
    void load(const QString &url);
    void sendListenEvent(const QString &name, const QJsonObject &data);
    void reload();
    WebUI *view() const { return m_view; }

    // "window.handleMessageFromNative(...)"'s JSON: the reply of a command.
    static QString replyJson(const QString &msg, const QString &errmsg, bool result, const QString &callbackId,
                             int type);

signals:
    void notifyJsMessage(QString msg);
    void loadFinished(bool b);
    void loadStarted();
    void urlChanged(QUrl url);
    void sigReload();

public slots:
    void onSendHybridMessage(QString msg, QString errmsg, bool result, QString callbackId, int type);

private:
    QWidget *m_host;
    QPointer<WebUI> m_view;
};
