#include "LocalServerSink.h"

#include "PrivateSocket.h"

#include <QCoreApplication>

namespace zortest {

LocalServerSink::LocalServerSink(const QString &name)
{
    // Where the student program's control server listens.
    const QString address = zor::ipc::privateSocketAddress(name);
    QLocalServer::removeServer(address);
    server.listen(address);
    QObject::connect(&server, &QLocalServer::newConnection, [this] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QLocalSocket::readyRead, [this] { received += peer->readAll(); });
        QObject::connect(peer, &QLocalSocket::disconnected, [this] { peerGone = true; });
    });
}

QString uniqueLocalName(const QString &tag)
{
    return QStringLiteral("zor_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(tag);
}

}  // namespace zortest
