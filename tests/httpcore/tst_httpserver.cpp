// The loopback HTTP server that the development service and the tests share.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include "HttpServer.h"
#include "Wait.h"

using namespace zor::http;

class TestHttpServer : public QObject {
    Q_OBJECT
private slots:
    void routesAndRecordsRequests();
    void unknownPathIs404();
    void oversizedBodyIsRefused();
    void splitRequestIsJoined();
};

static QNetworkReply *waitReply(QNetworkReply *r)
{
    zortest::waitUntil([r] { return r->isFinished(); });
    return r;
}

void TestHttpServer::routesAndRecordsRequests()
{
    Server s;
    QVERIFY(s.listen());
    s.route("POST", "/api/echo", [](const Request &r) {
        return Response::json("{\"got\":\"" + r.body + "\",\"h\":\"" + r.header("x-token") + "\"}");
    });
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(s.baseUrl() + "/api/echo?a=1"));
    req.setRawHeader("X-Token", "abc");
    req.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    QScopedPointer<QNetworkReply> reply(waitReply(nam.post(req, "hello")));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->readAll(), QByteArray("{\"got\":\"hello\",\"h\":\"abc\"}"));
    QCOMPARE(s.requests().size(), 1);
    const Request got = s.requests().first();
    QCOMPARE(got.method, QByteArray("POST"));
    QCOMPARE(got.path, QString("/api/echo"));
    QCOMPARE(got.query.queryItemValue("a"), QString("1"));
}

void TestHttpServer::unknownPathIs404()
{
    Server s;
    QVERIFY(s.listen());
    QNetworkAccessManager nam;
    QScopedPointer<QNetworkReply> reply(waitReply(nam.get(QNetworkRequest(QUrl(s.baseUrl() + "/nope")))));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

void TestHttpServer::oversizedBodyIsRefused()
{
    Server s;
    QVERIFY(s.listen());
    QTcpSocket sock;
    sock.connectToHost(QHostAddress::LocalHost, s.port());
    QVERIFY(sock.waitForConnected(2000));
    sock.write("POST /x HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n");
    QVERIFY(zortest::waitUntil([&] { return sock.bytesAvailable() > 0 || sock.state() != QTcpSocket::ConnectedState; }));
    QVERIFY(sock.readAll().startsWith("HTTP/1.1 413"));
    QVERIFY(s.requests().isEmpty());
}

void TestHttpServer::splitRequestIsJoined()
{
    Server s;
    QVERIFY(s.listen());
    s.route("*", "/p", [](const Request &r) { return Response::text(r.body); });
    QTcpSocket sock;
    sock.connectToHost(QHostAddress::LocalHost, s.port());
    QVERIFY(sock.waitForConnected(2000));
    sock.write("PUT /p HTTP/1.1\r\nContent-Le");
    sock.flush();
    QTest::qWait(30);
    sock.write("ngth: 4\r\n\r\nab");
    sock.flush();
    QTest::qWait(30);
    sock.write("cd");
    QVERIFY(zortest::waitUntil([&] { return sock.bytesAvailable() > 0; }));
    QTest::qWait(20);
    const QByteArray out = sock.readAll();
    QVERIFY2(out.startsWith("HTTP/1.1 200") && out.endsWith("\r\n\r\nabcd"), out.constData());
}

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
