#pragma once
// A web channel carried over WebSocket connections: the transport of one
// connection, and the wrapper that accepts connections on a server and hands
// each accepted one to the channel.
//
// The wrapper accepts only what a browser page of one origin opens: the
// handshake's Origin header must be that origin (anything else is refused
// before the connection is upgraded), and only one client at a time (a
// second one is closed with a policy violation while the first lives).

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QWebChannelAbstractTransport>

class QWebSocket;
class QWebSocketCorsAuthenticator;
class QWebSocketServer;

class WebSocketTransport : public QWebChannelAbstractTransport {
    Q_OBJECT
public:
    // Becomes a child of the socket; the socket is deleted with it.
    explicit WebSocketTransport(QWebSocket *socket);
    ~WebSocketTransport() override;

    void sendMessage(const QJsonObject &message) override;
    QWebSocket *socket() const { return m_socket; }

private slots:
    void textMessageReceived(const QString &message);

private:
    QWebSocket *m_socket;
};

class WebSocketClientWrapper : public QObject {
    Q_OBJECT
public:
    explicit WebSocketClientWrapper(QWebSocketServer *server, QObject *parent = nullptr);

    // "scheme://host:port" of the only page that may connect; empty refuses all.
    void setAllowedOrigin(const QString &origin) { m_origin = origin; }
    QString allowedOrigin() const { return m_origin; }
    bool originAllowed(const QString &originHeader) const;

    bool hasClient() const { return !m_client.isNull(); }
    // Closes the connected client, if any (its objects go later: this may
    // run inside one of its signals).
    void closeClient();

signals:
    void clientConnected(WebSocketTransport *client);

private slots:
    void handleNewConnection();

private:
    void authenticate(QWebSocketCorsAuthenticator *authenticator);

    QWebSocketServer *m_server;
    QString m_origin;
    QPointer<WebSocketTransport> m_client;
};
