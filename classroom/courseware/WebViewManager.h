#pragma once
// Owns the classroom's widget web view, puts it into its host widget with a
// zero-margin layout, passes its signals on and answers one-shot commands.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWidget;
class WebUI;

class WebViewManager : public QObject
{
    Q_OBJECT
public:
    WebViewManager(QWidget *host, QObject *parent = nullptr);
    ~WebViewManager() override;

    void initWebChannel();
    // http(s) addresses as given, a file only inside <application>/pages,
    // any other text the local start page <application>/pages/index.html.
    void load(const QString &url);
    void reload();
    WebUI *view() const { return m_view; }

    // What load() makes of a text; an invalid URL when it refuses it.
    static QUrl addressFor(const QString &url);

signals:
    void emWebJsMessage(QByteArray msg);
    void sentmessgTojsA(QString);
    void loadFinished(bool b);
    void loadStarted();

public slots:
    void onSendHybridMessage(QString msg, QString errmsg, bool result, QString callbackId, int type);

private:
    QWidget *m_host;
    QPointer<WebUI> m_view;
};
