#pragma once
// A small HTTP/1.1 server on a loopback address: a table of routes, every
// request recorded. Used by the development service and by the tests.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

namespace zor::http {

struct Request {
    QByteArray method;
    QByteArray target;                 // as sent: path plus query
    QString path;                      // decoded path without query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order
    QByteArray body;
    bool tls = false;

    QByteArray header(const QByteArray &name) const;  // case-insensitive, first match
};

struct Response {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;     // answer after this long; negative: never answer
    bool contentLength = true;   // false: no Content-Length, the connection closes after the body

    static Response json(const QByteArray &body, int status = 200);
    static Response text(const QByteArray &body, const QByteArray &type = "text/plain; charset=utf-8",
                         int status = 200);
    // The whole of `data` (200), or the part a "Range: bytes=..." header
    // asks for (206 with Content-Range; 416 when it lies outside).
    static Response bytes(const QByteArray &data, const QByteArray &type, const QByteArray &range);
};

using Handler = std::function<Response(const Request &)>;

class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject *parent = nullptr);
    ~Server() override;

    // Serve TLS with this certificate and key (before listen()).
    void setTls(const QSslCertificate &cert, const QSslKey &key);
    bool listen(quint16 port = 0);   // 127.0.0.1 only
    quint16 port() const;
    QString baseUrl() const;         // "http://127.0.0.1:<port>" or https
    void close();

    // Exact path match, method "*" matches any method.
    void route(const QByteArray &method, const QString &path, Handler handler);
    // Prefix match, tried after exact matches, longest prefix first.
    void routePrefix(const QByteArray &method, const QString &prefix, Handler handler);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Connections accepted since listen(), to see whether clients reuse them.
    int connectionsAccepted() const { return m_connections; }

    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr int kMaxBodyBytes = 16 * 1024 * 1024;

signals:
    void requestReceived(const zor::http::Request &request);

private:
    class Listener;
    struct Conn;
    void onConnection(QTcpSocket *socket);
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &req);
    Response dispatch(const Request &req) const;
    static void write(QTcpSocket *socket, const Response &res, bool keepAlive);

    Listener *m_listener = nullptr;
    QSslCertificate m_cert;
    QSslKey m_key;
    struct Route { QByteArray method; QString path; bool prefix; Handler handler; };
    QList<Route> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_connections = 0;
};

}  // namespace zor::http

Q_DECLARE_METATYPE(zor::http::Request)
