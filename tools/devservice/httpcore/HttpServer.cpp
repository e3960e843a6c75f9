#include "HttpServer.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

namespace zor::http {

QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

Response Response::json(const QByteArray &body, int status)
{
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

Response Response::text(const QByteArray &body, const QByteArray &type, int status)
{
    Response r;
    r.status = status;
    r.contentType = type;
    r.body = body;
    return r;
}

// QTcpServer that hands out QSslSocket when TLS is configured.
class Server::Listener : public QTcpServer {
public:
    explicit Listener(Server *owner) : QTcpServer(owner), m_owner(owner) {}
protected:
    void incomingConnection(qintptr fd) override
    {
        if (m_owner->m_cert.isNull()) {
            auto *s = new QTcpSocket(this);
            if (!s->setSocketDescriptor(fd)) { delete s; return; }
            m_owner->onConnection(s);
            return;
        }
        auto *s = new QSslSocket(this);
        if (!s->setSocketDescriptor(fd)) { delete s; return; }
        s->setLocalCertificate(m_owner->m_cert);
        s->setPrivateKey(m_owner->m_key);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(s, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), s,
                         [s](const QList<QSslError> &) { s->ignoreSslErrors(); });
        s->startServerEncryption();
        m_owner->onConnection(s);
    }
private:
    Server *m_owner;
};

Server::Server(QObject *parent) : QObject(parent), m_listener(new Listener(this))
{
    qRegisterMetaType<zor::http::Request>();
}

Server::~Server() = default;

void Server::setTls(const QSslCertificate &cert, const QSslKey &key)
{
    m_cert = cert;
    m_key = key;
}

bool Server::listen(quint16 port)
{
    return m_listener->listen(QHostAddress::LocalHost, port);
}

quint16 Server::port() const { return m_listener->serverPort(); }

QString Server::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_cert.isNull() ? "http" : "https").arg(port());
}

void Server::close() { m_listener->close(); }

void Server::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.append({method, path, false, std::move(handler)});
}

void Server::routePrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    m_routes.append({method, prefix, true, std::move(handler)});
}

QList<Request> Server::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

void Server::onConnection(QTcpSocket *socket)
{
    ++m_connections;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

void Server::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    for (;;) {
        const int headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buf.size() > kMaxHeaderBytes) {
                write(socket, Response::text("header too large", "text/plain", 431), false);
                socket->disconnectFromHost();
            }
            return;
        }
        const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 3) {
            write(socket, Response::text("bad request", "text/plain", 400), false);
            socket->disconnectFromHost();
            buf.clear();
            return;
        }
        Request req;
        req.method = first[0];
        req.target = first[1];
        req.tls = qobject_cast<QSslSocket *>(socket) != nullptr;
        const QUrl url(QString::fromUtf8("http://x" + req.target));
        req.path = url.path();
        req.query = QUrlQuery(url);
        qint64 length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            req.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (length < 0 || length > kMaxBodyBytes) {
            write(socket, Response::text("body too large", "text/plain", 413), false);
            socket->disconnectFromHost();
            buf.clear();
            return;
        }
        if (buf.size() < headerEnd + 4 + length)
            return;  // wait for the rest of the body
        req.body = buf.mid(headerEnd + 4, int(length));
        buf.remove(0, headerEnd + 4 + int(length));
        m_requests.append(req);
        emit requestReceived(req);
        respond(socket, req);
    }
}

Response Server::dispatch(const Request &req) const
{
    auto methodMatches = [&](const Route &r) { return r.method == "*" || r.method == req.method; };
    for (const auto &r : m_routes)
        if (!r.prefix && r.path == req.path && methodMatches(r))
            return r.handler(req);
    const Route *best = nullptr;
    for (const auto &r : m_routes)
        if (r.prefix && req.path.startsWith(r.path) && methodMatches(r)
            && (!best || r.path.size() > best->path.size()))
            best = &r;
    if (best)
        return best->handler(req);
    return Response::json(R"({"code":404,"msg":"no such route"})", 404);
}

void Server::respond(QTcpSocket *socket, const Request &req)
{
    const Response res = dispatch(req);
    const bool keepAlive = req.header("Connection").toLower() != "close";
    if (res.delayMs < 0)
        return;  // the client waits for ever: used to test time-outs
    if (res.delayMs == 0) {
        write(socket, res, keepAlive);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(res.delayMs, this, [guard, res, keepAlive] {
        if (guard)
            write(guard, res, keepAlive);
    });
}

Response Response::bytes(const QByteArray &data, const QByteArray &type, const QByteArray &range)
{
    const qint64 size = data.size();
    Response r;
    r.contentType = type;
    r.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    if (range.isEmpty()) {
        r.body = data;
        return r;
    }
    static const QRegularExpression re(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto m = re.match(QString::fromLatin1(range).trimmed());
    qint64 first = -1, last = size - 1;
    if (m.hasMatch()) {
        if (!m.captured(1).isEmpty()) {
            first = m.captured(1).toLongLong();
            if (!m.captured(2).isEmpty())
                last = qMin(size - 1, m.captured(2).toLongLong());
        } else if (!m.captured(2).isEmpty()) {
            first = qMax<qint64>(0, size - m.captured(2).toLongLong());
        }
    }
    if (first < 0 || first >= size || last < first) {
        r.status = 416;
        r.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)));
        return r;
    }
    r.status = 206;
    r.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + "-" +
                                                                QByteArray::number(last) + "/" + QByteArray::number(size)));
    r.body = data.mid(int(first), int(last - first + 1));
    return r;
}

static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

void Server::write(QTcpSocket *socket, const Response &res, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(res.status) + ' ' + reasonPhrase(res.status) + "\r\n";
    out += "Content-Type: " + res.contentType + "\r\n";
    if (res.contentLength)
        out += "Content-Length: " + QByteArray::number(res.body.size()) + "\r\n";
    else
        keepAlive = false;
    for (const auto &h : res.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += res.body;
    socket->write(out);
    if (!keepAlive)
        socket->disconnectFromHost();
}

}  // namespace zor::http
