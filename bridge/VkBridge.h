#pragma once
// One per web view: page messages come in through handlePageMessage, and
// replies and events leave as script text through sigResponse, which the
// view runs in its page.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class VkJSResponse;

class VkBridge : public QObject
{
    Q_OBJECT
public:
    explicit VkBridge(QObject *parent = nullptr);

    // The address of the page this bridge serves; the view keeps it current.
    // Requests are checked against the plug-in registry's allow-list by it.
    void setPageUrl(const QUrl &url);
    QUrl pageUrl() const;

    QString handlePageMessage(const QByteArray &message);
    void pushEvent(VkJSResponse *response);
    void pushResponse(VkJSResponse *response);

signals:
    void sigResponse(QString msg);
    void sigPageChanged();

private:
    QUrl m_pageUrl;
};
