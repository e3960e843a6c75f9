#include "ZorIpcClient.h"

#include <LocalSocket.h>
#include <PrivateSocket.h>

#include <QDebug>

ZorIpcClient *ZorIpcClient::instance()
{
    static ZorIpcClient client;
    return &client;
}

ZorIpcClient::ZorIpcClient(QObject *parent) : QObject(parent) {}

ZorIpcClient::~ZorIpcClient()
{
    if (m_socket) {
        m_socket->disconnect();
        m_socket->stop();
        delete m_socket;
        m_socket = nullptr;
    }
}

void ZorIpcClient::connectToServer(const QString &name)
{
    if (!m_socket) {
        m_socket = new zor::ipc::LocalSocket(this);
        connect(m_socket, &zor::ipc::LocalSocket::connected, this, &ZorIpcClient::onConnected);
        connect(m_socket, &zor::ipc::LocalSocket::readyRead, this, &ZorIpcClient::readyRead);
        connect(m_socket, &zor::ipc::LocalSocket::disconnected, this, &ZorIpcClient::onDisconnected);
        connect(m_socket, &zor::ipc::LocalSocket::error, this, [this](const QString &message) {
            qWarning().noquote() << "[ZorIpcClient] control channel" << m_serverName << "cannot be reached:" << message;
        });
    }
    m_serverName = name;
    // The student program listens in this user's private folder.
    if (!m_socket->connectToServer(zor::ipc::privateSocketAddress(name)))
        qWarning().noquote() << "[ZorIpcClient] control channel" << name << "cannot be reached: no address";
}

void ZorIpcClient::sendMessage(const QByteArray &json)
{
    if (!m_socket)
        return;
    m_socket->sendMessage(QString::fromUtf8(json + "\r\n"));
}

bool ZorIpcClient::waitForWritten(int timeoutMs)
{
    return m_socket && m_socket->waitForWritten(timeoutMs);
}

void ZorIpcClient::onConnected() { emit connectedStateChanged(true); }

void ZorIpcClient::onDisconnected() { emit connectedStateChanged(false); }
