#pragma once
// A named local server that takes one client and keeps every byte it sends,
// as the student program's control server does.

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QString>

namespace zortest {

class LocalServerSink {
public:
    explicit LocalServerSink(const QString &name);
    QString name() const { return server.serverName(); }

    QLocalServer server;
    QPointer<QLocalSocket> peer;   // the latest client
    QByteArray received;           // everything it sent
    bool peerGone = false;
};

// A server name unique to this test process.
QString uniqueLocalName(const QString &tag);

}  // namespace zortest
