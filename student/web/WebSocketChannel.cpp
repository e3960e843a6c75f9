#include "WebSocketChannel.h"

#include "VkOriginAllowList.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

// ---- transport -----------------------------------------------------------------

WebSocketTransport::WebSocketTransport(QWebSocket *socket) : QWebChannelAbstractTransport(socket), m_socket(socket)
{
    connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketTransport::textMessageReceived);
    connect(socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
}

WebSocketTransport::~WebSocketTransport()
{
    m_socket->deleteLater();
}

void WebSocketTransport::sendMessage(const QJsonObject &message)
{
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void WebSocketTransport::textMessageReceived(const QString &message)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Failed to parse text message as JSON object:" << message.left(512) << "Error is:"
                   << error.errorString();
        return;
    }
    if (!doc.isObject()) {
        qWarning() << "Received JSON message that is not an object: " << message.left(512);
        return;
    }
    emit messageReceived(doc.object(), this);
}

// ---- wrapper ---------------------------------------------------------------------

WebSocketClientWrapper::WebSocketClientWrapper(QWebSocketServer *server, QObject *parent)
    : QObject(parent), m_server(server)
{
    connect(server, &QWebSocketServer::newConnection, this, &WebSocketClientWrapper::handleNewConnection);
    // Emitted during the handshake, before the upgrade is answered.
    connect(server, &QWebSocketServer::originAuthenticationRequired, this, &WebSocketClientWrapper::authenticate,
            Qt::DirectConnection);
}

bool WebSocketClientWrapper::originAllowed(const QString &originHeader) const
{
    if (m_origin.isEmpty() || originHeader.isEmpty())
        return false;
    return VkOriginAllowList::originOf(QUrl(originHeader)) == m_origin;
}

void WebSocketClientWrapper::authenticate(QWebSocketCorsAuthenticator *authenticator)
{
    const bool allowed = originAllowed(authenticator->origin());
    if (!allowed)
        qWarning() << "[WebSocketClientWrapper] connection from another origin refused:" << authenticator->origin().left(128);
    authenticator->setAllowed(allowed);
}

void WebSocketClientWrapper::handleNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        if (!originAllowed(socket->origin()) || m_client) {
            qWarning() << "[WebSocketClientWrapper] connection refused:"
                       << (m_client ? "a client is connected" : "another origin");
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          m_client ? QStringLiteral("busy") : QStringLiteral("origin"));
            socket->deleteLater();
            continue;
        }
        auto *transport = new WebSocketTransport(socket);
        m_client = transport;
        emit clientConnected(transport);
    }
}

void WebSocketClientWrapper::closeClient()
{
    if (!m_client)
        return;
    m_client->socket()->close();
    m_client->deleteLater();
    m_client = nullptr;
}
