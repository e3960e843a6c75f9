#pragma once
// The object a web view publishes to its page as "web_bridge": the page's
// invoke(text) reaches the view through its callback interface.

#include <QByteArray>
#include <QObject>

class JsContextCallback
{
public:
    virtual ~JsContextCallback() = default;
    // One message text of the page, UTF-8.
    virtual void messageCallback(const QByteArray &message) = 0;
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

private:
    JsContextCallback *m_callback;
};
