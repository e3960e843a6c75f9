#pragma once
// The object a web view publishes to its page as "web_bridge": the page's
// invoke(text) reaches the view through its callback interface.

#include <QByteArray>
#include <QObject>

class JsContextCallback
{
public:
    virtual ~JsContextCallback() = default;
    // One message text of the page, UTF-8. The classroom's hosts take it as
    // onPageMessage, the student program's as messageCallback.
    virtual void onPageMessage(const QByteArray &message) { Q_UNUSED(message) }
    virtual void messageCallback(const QByteArray &message) { onPageMessage(message); }
    virtual void pageReleased() {}
};

class JsContext : public QObject
{
    Q_OBJECT
public:
    explicit JsContext(JsContextCallback *callback, QObject *parent = nullptr);

public slots:
    // Hands the bytes on unchanged; does nothing without a callback.
    void invoke(QByteArray msg);
    // Passes a text of the hosting view on as sentmessgToQml.
    void reviveMesFromWebUi(QString msg);

signals:
    void sentmessgToQml(QString strmesg);

private:
    JsContextCallback *m_callback;
};
