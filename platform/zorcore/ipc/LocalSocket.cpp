#include "LocalSocket.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <utility>

namespace zor::ipc {

LocalSocket::LocalSocket(QObject *parent) : QObject(parent), m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::connected, this, &LocalSocket::onConnected);
    connect(m_socket, &QLocalSocket::disconnected, this, &LocalSocket::disconnected);
    connect(m_socket, &QLocalSocket::readyRead, this, [this] { emit readyRead(m_socket->readAll()); });
    connect(m_socket, &QLocalSocket::errorOccurred, this, &LocalSocket::onError);
}

LocalSocket::~LocalSocket()
{
    m_socket->disconnect(this);
}

bool LocalSocket::connectToServer(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (m_socket->state() != QLocalSocket::UnconnectedState) {
        if (name == m_name)
            return true;
        m_socket->abort();
    }
    m_name = name;
    m_socket->connectToServer(name, QIODevice::ReadWrite);
    return true;
}

void LocalSocket::sendMessage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    switch (m_socket->state()) {
    case QLocalSocket::ConnectedState:
        m_socket->write(bytes);
        m_socket->flush();
        break;
    case QLocalSocket::ConnectingState:
        m_pending.append(bytes);
        break;
    default:
        m_lostData = true;
        qWarning() << "zor::ipc::LocalSocket: not connected, message dropped," << bytes.size() << "bytes";
        break;
    }
}

void LocalSocket::onConnected()
{
    flushPending();
    emit connected();
}

void LocalSocket::flushPending()
{
    const QList<QByteArray> pending = std::exchange(m_pending, {});
    for (const QByteArray &bytes : pending)
        m_socket->write(bytes);
    m_socket->flush();
}

void LocalSocket::onError(QLocalSocket::LocalSocketError err)
{
    // A server that goes away before taking everything loses the rest.
    if (m_socket->bytesToWrite() > 0)
        m_lostData = true;
    if (!m_pending.isEmpty()) {
        m_lostData = true;
        qWarning() << "zor::ipc::LocalSocket:" << m_pending.size() << "queued messages dropped:" << err
                   << m_socket->errorString();
        m_pending.clear();
    }
    emit error(m_socket->errorString());
}

bool LocalSocket::waitForWritten(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    if (m_socket->state() == QLocalSocket::ConnectingState)
        m_socket->waitForConnected(int(deadline.remainingTime()));
    if (m_socket->state() == QLocalSocket::ConnectedState && !m_pending.isEmpty())
        flushPending();
    while (m_socket->state() == QLocalSocket::ConnectedState && m_socket->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            break;
        if (!m_socket->waitForBytesWritten(int(left)))
            break;
    }
    // A server that closed after taking the bytes leaves nothing to write.
    return !m_lostData && m_pending.isEmpty()
           && (m_socket->state() != QLocalSocket::ConnectedState || m_socket->bytesToWrite() == 0);
}

void LocalSocket::stop()
{
    m_pending.clear();
    m_socket->abort();
}

bool LocalSocket::isConnected() const
{
    return m_socket->state() == QLocalSocket::ConnectedState;
}

}  // namespace zor::ipc
