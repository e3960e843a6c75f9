// zor::ipc::LocalSocket against a real QLocalServer.

#include "LocalServerSink.h"
#include "LocalSocket.h"
#include "PrivateSocket.h"
#include "Wait.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using zortest::LocalServerSink;

static QString uniqueName(const char *tag) { return zortest::uniqueLocalName(tag); }

class TestLocalSocket : public QObject {
    Q_OBJECT
private slots:
    void textSentRightAfterConnectArrivesInOrder()
    {
        LocalServerSink sink(uniqueName("order"));
        QVERIFY(sink.server.isListening());
        zor::ipc::LocalSocket socket;
        QSignalSpy connected(&socket, &zor::ipc::LocalSocket::connected);
        QVERIFY(socket.connectToServer(sink.server.serverName()));
        socket.sendMessage("{\"type\":\"enterRoom\"}\r\n");
        socket.sendMessage(QString::fromUtf8("{\"name\":\"李雷\"}\r\n"));
        const QByteArray expected = QByteArray("{\"type\":\"enterRoom\"}\r\n") + QString::fromUtf8("{\"name\":\"李雷\"}\r\n").toUtf8();
        QVERIFY(zortest::waitUntil([&] { return sink.received.size() >= expected.size(); }));
        QCOMPARE(sink.received, expected);
        QCOMPARE(connected.count(), 1);
    }

    void textBeforeConnectToServerIsNotSentLater()
    {
        LocalServerSink sink(uniqueName("early"));
        zor::ipc::LocalSocket socket;
        socket.sendMessage("dropped\r\n");
        QVERIFY(socket.connectToServer(sink.server.serverName()));
        socket.sendMessage("kept\r\n");
        QVERIFY(zortest::waitUntil([&] { return sink.received.size() >= 6; }));
        QTest::qWait(50);
        QCOMPARE(sink.received, QByteArray("kept\r\n"));
    }

    void missingServerReportsAnErrorAndDropsQueuedText()
    {
        zor::ipc::LocalSocket socket;
        QSignalSpy error(&socket, &zor::ipc::LocalSocket::error);
        QVERIFY(!socket.connectToServer(QString()));
        QVERIFY(socket.connectToServer(uniqueName("nobody")));
        socket.sendMessage("lost\r\n");
        QVERIFY(zortest::waitUntil([&] { return error.count() > 0; }));
        QVERIFY(!socket.waitForWritten(200));
        QCOMPARE(socket.pendingCount(), 0);
    }

    // The classroom ends itself right after its last message: a bounded wait
    // must be enough for the whole message to reach the server, which runs
    // elsewhere (here: on its own thread, as the student program would).
    void waitForWrittenLetsALargeMessageOutBeforeTheSocketGoes()
    {
        const QString name = uniqueName("large");
        QByteArray received;
        QMutex mutex;
        QThread *server = QThread::create([&] {
            LocalServerSink sink(name);
            QObject::connect(&sink.server, &QLocalServer::newConnection, [&] {
                QObject::connect(sink.peer, &QLocalSocket::readyRead, [&] {
                    QMutexLocker lock(&mutex);
                    received = sink.received;
                });
            });
            QEventLoop loop;
            QTimer::singleShot(8000, &loop, &QEventLoop::quit);
            QObject::connect(&sink.server, &QLocalServer::newConnection, [&] {
                QObject::connect(sink.peer, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
            });
            loop.exec();
        });
        server->start();
        const QString big = QString(2 * 1024 * 1024, QChar('x')) + "\r\n";
        {
            zor::ipc::LocalSocket socket;
            const QString address = zor::ipc::privateSocketAddress(name);
            QVERIFY(zortest::waitUntil([&] { return socket.connectToServer(address) && socket.isConnected(); }));
            socket.sendMessage(big);
            // No event loop runs here, just as in the process's last moments.
            QVERIFY(socket.waitForWritten(5000));
        }
        QVERIFY(server->wait(10000));
        delete server;
        QCOMPARE(received.size(), big.size());
    }

    // A server that closes before it has taken everything: the wait must not
    // report the message as written.
    void serverClosingEarlyIsNotReportedAsWritten()
    {
        LocalServerSink sink(uniqueName("closes"));
        QObject::connect(&sink.server, &QLocalServer::newConnection, [&] {
            QObject::connect(sink.peer, &QLocalSocket::readyRead, sink.peer, [&] { sink.peer->abort(); });
        });
        zor::ipc::LocalSocket socket;
        QVERIFY(socket.connectToServer(sink.server.serverName()));
        socket.sendMessage(QString(4 * 1024 * 1024, QChar('x')));
        QVERIFY(zortest::waitUntil([&] { return !socket.isConnected(); }, 5000));
        QVERIFY(!socket.waitForWritten(1000));
    }

    void serverDataIsForwardedAndStopDisconnects()
    {
        LocalServerSink sink(uniqueName("read"));
        zor::ipc::LocalSocket socket;
        QSignalSpy read(&socket, &zor::ipc::LocalSocket::readyRead);
        QSignalSpy gone(&socket, &zor::ipc::LocalSocket::disconnected);
        QVERIFY(socket.connectToServer(sink.server.serverName()));
        QVERIFY(zortest::waitUntil([&] { return !sink.peer.isNull(); }));
        sink.peer->write("hello");
        QVERIFY(zortest::waitUntil([&] { return read.count() > 0; }));
        QCOMPARE(read.first().first().toByteArray(), QByteArray("hello"));
        socket.stop();
        QVERIFY(zortest::waitUntil([&] { return sink.peerGone; }));
        QVERIFY(!socket.isConnected());
        QVERIFY(gone.count() >= 1);
    }
};

QTEST_GUILESS_MAIN(TestLocalSocket)
#include "tst_localsocket.moc"
