// NetworkHelper over both back ends: every case runs once over Qt networking
// and once over CurlPipe, with the same expectations.
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "HttpServer.h"
#include "NetworkHelper.h"
#include "TestEnv.h"
#include "Wait.h"

using zor::http::Request;
using zor::http::Response;
using zor::http::Server;
using zor::network::NetworkHelper;

namespace {

// What one helper reported, checked for "exactly once, on the GUI thread".
struct Finished {
    int count = 0;
    bool onGuiThread = true;
    bool ok = false;
    QJsonValue data;
    QString error;

    void watch(NetworkHelper *helper)
    {
        QObject::connect(helper, &NetworkHelper::httpFinished, helper,
                         [this](bool okArg, const QJsonValue &dataArg, const QString &errorArg) {
                             ++count;
                             onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
                             ok = okArg;
                             data = dataArg;
                             error = errorArg;
                         });
    }
};

}  // namespace

class TestNetworkHelperBackends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanupTestCase();

    void postCarriesBodyHeadersAndCookies();
    void replyDecidesOkAndData_data();
    void replyDecidesOkAndData();
    void failuresFinishOnce_data();
    void failuresFinishOnce();
    void destroyedHelperIsLeftAlone();
    void cleanupEndsRunningPostsOnce();
    void manyHelpersAtOnce();
    void oversizedReplyFailsTheRequest();

private:
    Server m_server;
};

void TestNetworkHelperBackends::initTestCase_data()
{
    QTest::addColumn<bool>("curl");
    QTest::newRow("qt") << false;
    QTest::newRow("curl") << true;
}

void TestNetworkHelperBackends::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.route("POST", "/api/echo", [](const Request &r) {
        return Response::json(R"({"result":0,"data":{"got":)" + r.body + "}}");
    });
    m_server.route("POST", "/api/denied", [](const Request &) {
        return Response::json(R"({"result":1,"msg":"denied"})", 500);
    });
    m_server.route("POST", "/api/text", [](const Request &) { return Response::text("plain words"); });
    m_server.route("POST", "/api/never", [](const Request &) {
        Response r;
        r.delayMs = -1;
        return r;
    });
    m_server.route("POST", "/api/slow", [](const Request &) {
        Response r = Response::json(R"({"result":0})");
        r.delayMs = 300;
        return r;
    });
}

void TestNetworkHelperBackends::init()
{
    QFETCH_GLOBAL(bool, curl);
    NetworkHelper::cleanup();
    NetworkHelper::useCurlNetwork(curl);
    NetworkHelper::initialize();
    QCOMPARE(NetworkHelper::activeBackend(), curl ? QStringLiteral("curl") : QStringLiteral("qt"));
    NetworkHelper::clearRawHeaders();
    NetworkHelper::setCookies(QByteArray());
    m_server.clearRequests();
}

void TestNetworkHelperBackends::cleanupTestCase()
{
    NetworkHelper::cleanup();
}

void TestNetworkHelperBackends::postCarriesBodyHeadersAndCookies()
{
    // Callers spell Content-Type several ways and add headers just before
    // their post: one Content-Type goes out, and the latest value of each.
    NetworkHelper::addRawHeader("Content-Type", "application/json");
    NetworkHelper::addRawHeader("X-Token", "old");
    NetworkHelper::addRawHeader("content-type", "application/json");
    NetworkHelper::addRawHeader("x-token", "new");
    NetworkHelper::addRawHeader("X-Empty", "");
    NetworkHelper::setCookies("sid=abc; uid=7");

    QObject owner;
    auto *helper = new NetworkHelper(&owner, QStringLiteral("Applicationb::enterRoom"));
    Finished f;
    f.watch(helper);
    // The usual caller releases its helper from the slot.
    connect(helper, &NetworkHelper::httpFinished, helper, &QObject::deleteLater);
    QPointer<NetworkHelper> guard(helper);
    const QByteArray body = R"({"uid":"7","pad":")" + QByteArray(4000, 'x') + R"("})";
    helper->post(m_server.baseUrl() + "/api/echo", body, true, 5000);

    QVERIFY(zortest::waitUntil([&] { return f.count > 0 && !guard; }, 10000));
    QCOMPARE(f.count, 1);
    QVERIFY(f.onGuiThread);
    QVERIFY2(f.ok, qPrintable(f.error));
    QCOMPARE(f.data.toObject().value("data").toObject().value("got").toObject().value("uid").toString(),
             QStringLiteral("7"));

    QCOMPARE(m_server.requests().size(), 1);
    const Request got = m_server.requests().first();
    QCOMPARE(got.method, QByteArray("POST"));
    QCOMPARE(got.body, body);
    QCOMPARE(got.header("expect"), QByteArray());
    int contentTypes = 0, tokens = 0;
    for (const auto &h : got.headers) {
        if (h.first.compare("content-type", Qt::CaseInsensitive) == 0) ++contentTypes;
        if (h.first.compare("x-token", Qt::CaseInsensitive) == 0) ++tokens;
    }
    QCOMPARE(contentTypes, 1);
    QCOMPARE(tokens, 1);
    QVERIFY(got.header("content-type").startsWith("application/json"));
    QCOMPARE(got.header("x-token"), QByteArray("new"));
    QCOMPARE(got.header("cookie"), QByteArray("sid=abc; uid=7"));
    // A header with an empty value still goes out.
    QVERIFY(std::any_of(got.headers.cbegin(), got.headers.cend(), [](const QPair<QByteArray, QByteArray> &h) {
        return h.first.compare("x-empty", Qt::CaseInsensitive) == 0 && h.second.isEmpty();
    }));
}

void TestNetworkHelperBackends::replyDecidesOkAndData_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");      // "msg" member of data, when any
    QTest::addColumn<bool>("dataIsJson");
    QTest::newRow("JSON reply") << "/api/echo" << true << QString() << true;
    QTest::newRow("error status with JSON") << "/api/denied" << false << "denied" << true;
    QTest::newRow("reply not JSON") << "/api/text" << false << QString() << false;
}

void TestNetworkHelperBackends::replyDecidesOkAndData()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QFETCH(bool, dataIsJson);
    QObject owner;
    auto *helper = new NetworkHelper(&owner, QString());
    Finished f;
    f.watch(helper);
    helper->post(m_server.baseUrl() + path, "{}", false, 5000);
    QVERIFY(zortest::waitUntil([&] { return f.count > 0; }, 10000));
    QTest::qWait(50);  // a second signal would show up here
    QCOMPARE(f.count, 1);
    QVERIFY(f.onGuiThread);
    QCOMPARE(f.ok, ok);
    QCOMPARE(f.data.isObject(), dataIsJson);
    QCOMPARE(f.data.toObject().value("msg").toString(), msg);
    QCOMPARE(f.error.isEmpty(), ok);
}

void TestNetworkHelperBackends::failuresFinishOnce_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("timeoutMs");
    QTest::newRow("time-out") << m_server.baseUrl() + "/api/never" << 300;
    QTest::newRow("refused connection")
        << QStringLiteral("http://127.0.0.1:%1/api/echo").arg(zortest::refusingLoopbackPort()) << 5000;
    QTest::newRow("invalid URL") << QStringLiteral("http://[::1/api") << 5000;
    QTest::newRow("not HTTP") << QStringLiteral("ftp://127.0.0.1/api") << 5000;
}

void TestNetworkHelperBackends::failuresFinishOnce()
{
    QFETCH(QString, url);
    QFETCH(int, timeoutMs);
    QObject owner;
    auto *helper = new NetworkHelper(&owner, QStringLiteral("LiveRoom::out"));
    Finished f;
    f.watch(helper);
    helper->post(url, "{}", false, timeoutMs);
    QCOMPARE(f.count, 0);  // never from inside post()
    QVERIFY(zortest::waitUntil([&] { return f.count > 0; }, 15000));
    QTest::qWait(50);
    QCOMPARE(f.count, 1);
    QVERIFY(f.onGuiThread);
    QVERIFY(!f.ok);
    QVERIFY(!f.error.isEmpty());
}

void TestNetworkHelperBackends::oversizedReplyFailsTheRequest()
{
    // A server that answers with a 20 MiB body and no length: the request
    // fails at the limit instead of reading it all into memory.
    QTcpServer raw;
    QVERIFY(raw.listen(QHostAddress::LocalHost));
    QObject::connect(&raw, &QTcpServer::newConnection, &raw, [&raw] {
        QTcpSocket *peer = raw.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
            if (!peer->readAll().contains("\r\n\r\n") || peer->property("answered").toBool())
                return;
            peer->setProperty("answered", true);
            peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
            peer->write("{\"pad\":\"" + QByteArray(20 * 1024 * 1024, 'x') + "\"}");
        });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    });
    QObject owner;
    auto *helper = new NetworkHelper(&owner, QStringLiteral("LiveRoom::big"));
    Finished f;
    f.watch(helper);
    helper->post(QStringLiteral("http://127.0.0.1:%1/big").arg(raw.serverPort()), "{}", false, 20000);
    QVERIFY(zortest::waitUntil([&] { return f.count > 0; }, 20000));
    QVERIFY(!f.ok);
    QVERIFY2(f.error.contains("larger than 16777216 bytes"), qPrintable(f.error));
}

void TestNetworkHelperBackends::destroyedHelperIsLeftAlone()
{
    {
        QObject owner;
        auto *helper = new NetworkHelper(&owner, QString());
        helper->post(m_server.baseUrl() + "/api/slow", "{}", false, 5000);
        QVERIFY(zortest::waitUntil([&] { return !m_server.requestsTo("/api/slow").isEmpty(); }));
    }  // owner and helper gone while the request runs
    QTest::qWait(500);  // the answer arrives with nobody to take it

    QObject owner;
    auto *helper = new NetworkHelper(&owner, QString());
    Finished f;
    f.watch(helper);
    helper->post(m_server.baseUrl() + "/api/echo", "{}", false, 5000);
    QVERIFY(zortest::waitUntil([&] { return f.count > 0; }, 10000));
    QVERIFY(f.ok);
}

void TestNetworkHelperBackends::cleanupEndsRunningPostsOnce()
{
    QFETCH_GLOBAL(bool, curl);
    if (!curl)
        QSKIP("Qt networking has no process-wide tear-down");
    // The application's destructor tears the back end down while a post may
    // still run: its transfer stops first and the helper still gets one answer.
    QObject owner;
    auto *helper = new NetworkHelper(&owner, QStringLiteral("LiveRoom::out"));
    Finished f;
    f.watch(helper);
    helper->post(m_server.baseUrl() + "/api/never", "{}", false, 60000);
    QVERIFY(zortest::waitUntil([&] { return !m_server.requestsTo("/api/never").isEmpty(); }));

    NetworkHelper::cleanup();
    QVERIFY(zortest::waitUntil([&] { return f.count > 0; }, 10000));
    QTest::qWait(50);
    QCOMPARE(f.count, 1);
    QVERIFY(f.onGuiThread);
    QVERIFY(!f.ok);
    QVERIFY(!f.error.isEmpty());
}

void TestNetworkHelperBackends::manyHelpersAtOnce()
{
    constexpr int kHelpers = 30;
    QObject owner;
    QVector<Finished> results(kHelpers);
    for (int i = 0; i < kHelpers; ++i) {
        auto *helper = new NetworkHelper(&owner, QString::number(i));
        results[i].watch(helper);
        helper->post(m_server.baseUrl() + "/api/echo", QByteArray::number(i), false, 10000);
    }
    auto allDone = [&] {
        return std::all_of(results.begin(), results.end(), [](const Finished &f) { return f.count > 0; });
    };
    QVERIFY(zortest::waitUntil(allDone, 20000));
    QTest::qWait(50);
    for (int i = 0; i < kHelpers; ++i) {
        QCOMPARE(results[i].count, 1);
        QVERIFY(results[i].onGuiThread);
        QVERIFY(results[i].ok);
        QCOMPARE(results[i].data.toObject().value("data").toObject().value("got").toInt(), i);
    }
}

QTEST_GUILESS_MAIN(TestNetworkHelperBackends)
#include "tst_networkhelper_backends.moc"
