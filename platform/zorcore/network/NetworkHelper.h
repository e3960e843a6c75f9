#pragma once
// HTTP POSTs of both programs. One helper per request, owned by the requesting
// object; exactly one httpFinished per post, on the helper's thread (the GUI
// thread, or the worker thread a helper was made on), also on a transport
// error, a time-out and a body that is not JSON.

#include <QByteArray>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace zor::network {

class HttpTransport;

class NetworkHelper : public QObject {
    Q_OBJECT
public:
    explicit NetworkHelper(QObject *parent = nullptr, const QString &tag = QString());
    ~NetworkHelper() override;

    // Back end choice, made once before initialize(): true asks for the curl
    // back end. Until one is registered (setCurlTransport) Qt networking is
    // used and that is logged.
    static void useCurlNetwork(bool useCurl);
    static bool curlNetworkRequested();
    static void initialize();
    static void cleanup();
    // Registered by the curl library; null removes it.
    static void setCurlTransport(std::shared_ptr<HttpTransport> transport);
    // Name of the back end that carries requests now ("qt" or the curl one).
    static QString activeBackend();

    // Sent as the Cookie header of every later request.
    static void setCookies(const QByteArray &cookies);
    static QByteArray cookies();
    // Process-wide header for every later request. A name given again (in any
    // letter case) replaces the earlier value.
    static void addRawHeader(const QByteArray &name, const QByteArray &value);
    static void clearRawHeaders();
    // Hosts of the service's own URLs. Once set, credential headers (token,
    // cookie, password, ... by name) and the cookies go only to these hosts.
    // Credential headers go with the next post only, never with later ones.
    static void setServiceHosts(const QStringList &hosts);
    static QStringList serviceHosts();
    // True for an https URL on one of the service hosts, or any http(s) URL
    // on the loopback interface (the development service): the only places
    // a request carrying the session's credentials in its body may go.
    static bool isSecureServiceUrl(const QString &url);

    QString tag() const { return m_tag; }
    // The request body carries a credential under a key the masker cannot
    // know (a one-time code): its log line gives only the body's size.
    void setBodyIsSecret(bool secret) { m_bodyIsSecret = secret; }

    // POST `body` to `url`. `logReply` also writes the (masked) reply body to
    // the log. timeoutMs <= 0 means no time-out of our own.
    void post(const QString &url, const QByteArray &body, bool logReply, int timeoutMs);
    void post(const QNetworkRequest &request, const QByteArray &body, bool logReply, int timeoutMs);

signals:
    // ok: a 2xx reply whose body is JSON. data: the body parsed as JSON
    // (also on an error status; undefined when the body is not JSON).
    void httpFinished(bool ok, const QJsonValue &data, const QString &error);

private:
    QString m_tag;
    bool m_bodyIsSecret = false;
};

}  // namespace zor::network
