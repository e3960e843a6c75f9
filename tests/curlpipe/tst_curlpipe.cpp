// CurlPipe against the loopback HTTP server: request building, the transfer,
// its results and its failures, several threads at once, and TLS.
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

#include <curl/curl.h>

#include "CurlPipe.h"
#include "HttpServer.h"
#include "SelfSignedCert.h"
#include "TestEnv.h"
#include "Wait.h"

using zor::http::Request;
using zor::http::Response;
using zor::http::Server;

namespace {

struct Outcome {
    int finishedCount = 0;
    int errorCode = -1;
    int httpCode = -1;
    QString errorMessage;
    QByteArray body;
    bool ended = false;
};

// Starts the reply, spins the event loop (the server lives on this thread)
// until its thread has ended, and collects what it reports.
Outcome runToEnd(QCurlNetworkReply *reply, int boundMs = 10000)
{
    Outcome out;
    std::atomic<int> count{0};
    QObject::connect(reply, &QCurlNetworkReply::finished, reply, [&count] { ++count; },
                     Qt::DirectConnection);
    reply->start();
    out.ended = zortest::waitUntil([reply] { return reply->isFinished(); }, boundMs);
    out.finishedCount = count;
    out.errorCode = reply->errorCode();
    out.httpCode = reply->httpCode();
    out.errorMessage = reply->errorMessage();
    out.body = reply->body();
    return out;
}

QCurlNetworkReply *makeReply(const QString &url, const QString &method = QString(),
                             const QByteArray &body = QByteArray(), int timeoutMs = 5000)
{
    QCurlNetworkRequest request;
    request.setUrl(QUrl(url));
    if (!method.isNull())
        request.setMethod(method);
    request.setData(body);
    request.setTimeout(timeoutMs);
    QCurlNetworkManager manager;
    return manager.request(request);
}

Response echo(const Request &r)
{
    QByteArray out = r.method + ' ' + r.body;
    return Response::text(out);
}

// A TLS server with a throw-away identity made by the openssl tool (trusted
// by nobody yet) and a copy of the probe in an application folder of its
// own. Check QTest::currentTestFailed() after setUp().
struct TlsProbeSetup {
    QTemporaryDir dir;
    zor::http::TlsIdentity identity;
    Server tls;
    QString probe;

    void setUp()
    {
        QString error;
        identity = zor::http::loadOrCreateLoopbackIdentity(dir.filePath("tls"), &error);
        QVERIFY2(identity.isValid(), qPrintable(error));
        tls.setTls(identity.certificate, identity.key);
        tls.route("*", "/echo", echo);
        QVERIFY(tls.listen());
        QVERIFY(QDir().mkpath(dir.filePath("app")));
        probe = dir.filePath("app/probe");
        QVERIFY(QFile::copy(TLS_PROBE, probe));
    }
    QString caBundle() const { return dir.filePath("app/ca-bundle.crt"); }
    void writePemBundle() const
    {
        QFile f(caBundle());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(identity.certificate.toPem());
    }
};

}  // namespace

class TestCurlPipe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void selectsMethodFromMethodAndBody_data();
    void selectsMethodFromMethodAndBody();
    void sendsHeadersInOrder();
    void sendsCookiesAsOneHeader_data();
    void sendsCookiesAsOneHeader();
    void requestsAreValues();
    void replyKeepsStatusBodyAndTimings();
    void timeoutIsInMilliseconds();
    void failuresFinishOnceWithError_data();
    void failuresFinishOnceWithError();
    void cancelMarksButCompletes();
    void destroyingRunningReplyStopsTransfer();
    void cleanupStopsRunningTransfersFirst();
    void copiesOfReplyDetach();
    void manyRepliesFromSeveralThreads();
    void receiversOnReplyThreadGetTimersAndEvents();
    void laterRepliesInheritNothingOfEarlierOnes();
    void sequentialRepliesReuseOneConnection();
    void verifiesTlsPeersAgainstApplicationBundle_data();
    void verifiesTlsPeersAgainstApplicationBundle();
    void readsApplicationBundleAgainWhenItChanges();

private:
    Server m_server;
};

void TestCurlPipe::initTestCase()
{
    // The initialized flag is process-wide and never cleared: check the
    // refusal before the first set-up.
    QCurlNetworkManager manager;
    QTest::ignoreMessage(QtDebugMsg, "Must call QCurlNetworkManager::initialize first.");
    QVERIFY(manager.request(QCurlNetworkRequest()) == nullptr);

    // Two set-ups and one tear-down leave libcurl usable; the flag stays set.
    QVERIFY(QCurlNetworkManager::initialize());
    QVERIFY(QCurlNetworkManager::initialize());
    QCurlNetworkManager::cleanup();

    QVERIFY(m_server.listen());
    m_server.route("*", "/echo", echo);
    m_server.route("GET", "/missing", [](const Request &) {
        return Response::json(R"({"result":1,"msg":"gone"})", 404);
    });
    m_server.route("*", "/never", [](const Request &) {
        Response r;
        r.delayMs = -1;
        return r;
    });
    m_server.route("*", "/slow", [](const Request &r) {
        Response res = Response::text("slow " + r.query.queryItemValue("id").toUtf8());
        res.delayMs = 400;
        return res;
    });
}

void TestCurlPipe::cleanupTestCase()
{
    QCurlNetworkManager::cleanup();
}

void TestCurlPipe::selectsMethodFromMethodAndBody_data()
{
    QTest::addColumn<QString>("method");  // null: never set
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("no method, body") << QString() << QByteArray("{\"a\":1}") << QByteArray("POST {\"a\":1}");
    QTest::newRow("post in lower case") << QString("post") << QByteArray("x=1") << QByteArray("POST x=1");
    QTest::newRow("POST without body") << QString("POST") << QByteArray() << QByteArray("GET ");
    QTest::newRow("get with body") << QString("get") << QByteArray("ignored") << QByteArray("GET ");
    QTest::newRow("body with zero bytes") << QString("POST") << QByteArray("a\0b", 3)
                                          << QByteArray("POST a\0b", 8);
}

void TestCurlPipe::selectsMethodFromMethodAndBody()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, sent);
    QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/echo", method, body));
    const Outcome o = runToEnd(reply.data());
    QVERIFY(o.ended);
    QCOMPARE(o.errorCode, 0);
    QCOMPARE(o.httpCode, 200);
    QCOMPARE(o.body, sent);
}

void TestCurlPipe::sendsHeadersInOrder()
{
    m_server.clearRequests();
    QCurlNetworkRequest request;
    request.setUrl(QUrl(m_server.baseUrl() + "/echo"));
    request.setMethod("post");
    request.setData("{}");
    request.addHeader("Content-Type: application/json");
    request.addHeader("X-First: 1");
    request.addHeader("X-Second: two words");
    QScopedPointer<QCurlNetworkReply> reply(request.createReply());
    QCOMPARE(runToEnd(reply.data()).errorCode, 0);

    QCOMPARE(m_server.requests().size(), 1);
    const Request got = m_server.requests().first();
    QCOMPARE(got.header("content-type"), QByteArray("application/json"));
    QCOMPARE(got.header("x-second"), QByteArray("two words"));
    int first = -1, second = -1;
    for (int i = 0; i < got.headers.size(); ++i) {
        if (got.headers[i].first == "X-First") first = i;
        if (got.headers[i].first == "X-Second") second = i;
    }
    QVERIFY2(first >= 0 && first < second, "headers out of order");
    QCOMPARE(got.header("cookie"), QByteArray());
}

void TestCurlPipe::sendsCookiesAsOneHeader_data()
{
    QTest::addColumn<bool>("need");
    QTest::addColumn<QStringList>("cookies");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("two joined without blank") << true << QStringList{"sid=abc", "uid=7"} << QByteArray("sid=abc;uid=7");
    QTest::newRow("one") << true << QStringList{"sid=abc"} << QByteArray("sid=abc");
    QTest::newRow("not needed") << false << QStringList{"sid=abc"} << QByteArray();
    QTest::newRow("needed but none") << true << QStringList() << QByteArray();
}

void TestCurlPipe::sendsCookiesAsOneHeader()
{
    QFETCH(bool, need);
    QFETCH(QStringList, cookies);
    QFETCH(QByteArray, header);
    m_server.clearRequests();
    QCurlNetworkRequest request;
    request.setUrl(QUrl(m_server.baseUrl() + "/echo"));
    request.setNeedCookie(need);
    QCOMPARE(request.needCookie(), need);
    for (const QString &c : cookies)
        request.addCookie(c);
    QScopedPointer<QCurlNetworkReply> reply(request.createReply());
    QCOMPARE(runToEnd(reply.data()).errorCode, 0);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requests().first().header("cookie"), header);
}

void TestCurlPipe::requestsAreValues()
{
    QCurlNetworkRequest original;
    original.setUrl(QUrl(m_server.baseUrl() + "/echo"));
    original.setData("first");

    QCurlNetworkRequest copy(original);
    copy.setData("second");
    QCurlNetworkRequest assigned;
    assigned = original;
    assigned.setMethod("get");

    QScopedPointer<QCurlNetworkReply> a(original.createReply());
    original.setData("changed after createReply");
    QScopedPointer<QCurlNetworkReply> b(copy.createReply());
    QScopedPointer<QCurlNetworkReply> c(assigned.createReply());

    QCOMPARE(runToEnd(a.data()).body, QByteArray("POST first"));
    QCOMPARE(runToEnd(b.data()).body, QByteArray("POST second"));
    QCOMPARE(runToEnd(c.data()).body, QByteArray("GET "));
}

void TestCurlPipe::replyKeepsStatusBodyAndTimings()
{
    QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/missing"));
    QJsonValue timing(42);
    QVERIFY(!reply->getTimeAnalysis(timing));
    QCOMPARE(timing, QJsonValue(42));

    const Outcome o = runToEnd(reply.data());
    QCOMPARE(o.finishedCount, 1);
    // An HTTP error status is a completed transfer.
    QCOMPARE(o.errorCode, 0);
    QCOMPARE(o.errorMessage, QString());
    QCOMPARE(o.httpCode, 404);
    QCOMPARE(o.body, QByteArray(R"({"result":1,"msg":"gone"})"));
    QCOMPARE(reply->body(), QByteArray());

    QVERIFY(reply->getTimeAnalysis(timing));
    const QJsonObject t = timing.toObject();
    const QStringList keys{"dnsLookUpTime", "tcpConnectTime", "sslConnectTime", "preTransferTime",
                           "startTransferTime", "totalTime", "redirectTime"};
    QStringList got = t.keys();
    got.sort();
    QStringList want = keys;
    want.sort();
    QCOMPARE(got, want);
    for (const QString &k : keys)
        QVERIFY2(t.value(k).isDouble() && t.value(k).toDouble() >= 0, qPrintable(k));
    QVERIFY(t.value("totalTime").toDouble() > 0);
    QVERIFY(t.value("totalTime").toDouble() >= t.value("startTransferTime").toDouble());
    QCOMPARE(t.value("sslConnectTime").toDouble(), 0.0);
}

void TestCurlPipe::timeoutIsInMilliseconds()
{
    // Against a server that never answers, 300 means 300 ms, not 300 s.
    QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/never", "POST", "{}", 300));
    const Outcome o = runToEnd(reply.data(), 15000);
    QVERIFY2(o.ended, "time-out not applied in milliseconds");
    QCOMPARE(o.finishedCount, 1);
    QCOMPARE(o.errorCode, int(CURLE_OPERATION_TIMEDOUT));
    QVERIFY(!o.errorMessage.isEmpty());
    QCOMPARE(o.httpCode, 0);
    QJsonValue timing;
    QVERIFY(reply->getTimeAnalysis(timing));  // a failed transfer still has timings

    // No limit at all: a slow answer still arrives.
    QScopedPointer<QCurlNetworkReply> unlimited(makeReply(m_server.baseUrl() + "/slow?id=1", "GET", {}, 0));
    const Outcome slow = runToEnd(unlimited.data());
    QCOMPARE(slow.errorCode, 0);
    QCOMPARE(slow.body, QByteArray("slow 1"));
}

void TestCurlPipe::failuresFinishOnceWithError_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("error");
    const QString refused = QStringLiteral("http://127.0.0.1:%1/echo").arg(zortest::refusingLoopbackPort());
    QTest::newRow("refused connection") << refused << int(CURLE_COULDNT_CONNECT);
    QTest::newRow("invalid URL") << QStringLiteral("http://[::1/x") << int(CURLE_URL_MALFORMAT);
    QTest::newRow("empty URL") << QString() << int(CURLE_URL_MALFORMAT);
    QTest::newRow("not HTTP") << QStringLiteral("file:///etc/hostname") << int(CURLE_UNSUPPORTED_PROTOCOL);
}

void TestCurlPipe::failuresFinishOnceWithError()
{
    QFETCH(QString, url);
    QFETCH(int, error);
    QScopedPointer<QCurlNetworkReply> reply(makeReply(url, "POST", "{}"));
    const Outcome o = runToEnd(reply.data());
    QVERIFY(o.ended);
    QCOMPARE(o.finishedCount, 1);
    QCOMPARE(o.errorCode, error);
    QCOMPARE(o.errorMessage, QString::fromLocal8Bit(curl_easy_strerror(CURLcode(error))));
    QCOMPARE(o.httpCode, 0);
    QCOMPARE(o.body, QByteArray());
}

void TestCurlPipe::cancelMarksButCompletes()
{
    QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/slow?id=2"));
    QVERIFY(!reply->isCancel());
    std::atomic<int> count{0};
    connect(reply.data(), &QCurlNetworkReply::finished, reply.data(), [&count] { ++count; },
            Qt::DirectConnection);
    reply->start();
    reply->cancelRequest();
    QVERIFY(reply->isCancel());
    QVERIFY(zortest::waitUntil([&] { return reply->isFinished(); }, 10000));
    QCOMPARE(count.load(), 1);
    QCOMPARE(reply->errorCode(), 0);
    QCOMPARE(reply->body(), QByteArray("slow 2"));
    QVERIFY(reply->isCancel());
}

void TestCurlPipe::destroyingRunningReplyStopsTransfer()
{
    // A reply deleted while its transfer runs must neither crash nor wait
    // for the whole time-out.
    auto *reply = makeReply(m_server.baseUrl() + "/never", "GET", {}, 60000);
    reply->start();
    QVERIFY(zortest::waitUntil([&] { return !m_server.requestsTo("/never").isEmpty(); }));
    QElapsedTimer clock;
    clock.start();
    delete reply;
    QVERIFY2(clock.elapsed() < 30000, "destructor waited for the time-out");
}

void TestCurlPipe::cleanupStopsRunningTransfersFirst()
{
    // libcurl's global tear-down must not run under a transfer: the running
    // ones are stopped and waited for, and each still finishes once.
    m_server.clearRequests();
    QScopedPointer<QCurlNetworkReply> limited(makeReply(m_server.baseUrl() + "/never", "GET", {}, 60000));
    QScopedPointer<QCurlNetworkReply> unlimited(makeReply(m_server.baseUrl() + "/never", "POST", "{}", 0));
    std::atomic<int> count{0};
    for (QCurlNetworkReply *reply : {limited.data(), unlimited.data()}) {
        connect(reply, &QCurlNetworkReply::finished, reply, [&count] { ++count; }, Qt::DirectConnection);
        reply->start();
    }
    QVERIFY(zortest::waitUntil([&] { return m_server.requestsTo("/never").size() == 2; }));

    QCurlNetworkManager::cleanup();
    QVERIFY2(limited->wait(10000) && unlimited->wait(10000), "transfers outlived the tear-down");
    QCOMPARE(count.load(), 2);
    for (QCurlNetworkReply *reply : {limited.data(), unlimited.data()}) {
        QCOMPARE(reply->errorCode(), int(CURLE_ABORTED_BY_CALLBACK));
        QVERIFY(!reply->errorMessage().isEmpty());
        QCOMPARE(reply->httpCode(), 0);
    }

    // Set up again, transfers work as before.
    QVERIFY(QCurlNetworkManager::initialize());
    QScopedPointer<QCurlNetworkReply> after(makeReply(m_server.baseUrl() + "/echo", "POST", "again"));
    QCOMPARE(runToEnd(after.data()).body, QByteArray("POST again"));
}

void TestCurlPipe::copiesOfReplyDetach()
{
    QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/echo", "POST", "body"));
    QCOMPARE(runToEnd(reply.data()).errorCode, 0);  // runToEnd already read the body
    QCurlNetworkReply copy(*reply);
    // Both see the results; cancelling one leaves the other alone.
    QCOMPARE(copy.httpCode(), 200);
    copy.cancelRequest();
    QVERIFY(copy.isCancel());
    QVERIFY(!reply->isCancel());
}

void TestCurlPipe::manyRepliesFromSeveralThreads()
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    m_server.clearRequests();
    QMap<QString, QByteArray> bodies;
    QMap<QString, int> finishedPerReply;
    int finished = 0;
    QObject receiver;
    QList<QThread *> creators;
    for (int t = 0; t < kThreads; ++t) {
        creators << QThread::create([&, t] {
            QCurlNetworkManager manager;
            for (int i = 0; i < kPerThread; ++i) {
                const QString id = QStringLiteral("%1-%2").arg(t).arg(i);
                QCurlNetworkRequest request;
                request.setUrl(QUrl(m_server.baseUrl() + "/echo?id=" + id));
                request.setData(id.toUtf8());
                QCurlNetworkReply *reply = manager.request(request);
                reply->moveToThread(receiver.thread());
                // Queued to this test's thread: results are read there.
                connect(reply, &QCurlNetworkReply::finished, &receiver, [&, reply, id] {
                    bodies.insert(id, reply->body());
                    ++finishedPerReply[id];
                    ++finished;
                    reply->deleteLater();
                });
                reply->start();
            }
        });
        creators.last()->start();
    }
    const bool done = zortest::waitUntil([&] { return finished == kThreads * kPerThread; }, 30000);
    for (QThread *c : creators) {
        c->wait(10000);
        delete c;
    }
    QVERIFY2(done, qPrintable(QStringLiteral("%1 of %2 finished").arg(finished).arg(kThreads * kPerThread)));
    QTest::qWait(50);  // a second finished() of any reply would show up here
    QCOMPARE(finished, kThreads * kPerThread);
    QCOMPARE(m_server.requests().size(), kThreads * kPerThread);
    // Each reply exactly once, with its own body (transfers at once never
    // share an easy handle).
    QCOMPARE(finishedPerReply.size(), kThreads * kPerThread);
    for (auto it = finishedPerReply.cbegin(); it != finishedPerReply.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it)
        QCOMPARE(it.value(), "POST " + it.key().toUtf8());
}

void TestCurlPipe::receiversOnReplyThreadGetTimersAndEvents()
{
    // Receivers connected directly run on the reply's thread. What they do
    // there works as on any Qt thread: a delayed call handed to an object of
    // another thread arrives there, and an event loop run there gets its
    // posted events and timers (and ends).
    QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/echo", "POST", "t"));
    QObject receiver;
    std::atomic<int> fired{0};
    QThread *firedOn = nullptr;
    std::atomic<int> posted{0};
    std::atomic<bool> loopEnded{false};
    connect(reply.data(), &QCurlNetworkReply::finished, reply.data(), [&] {
        QTimer::singleShot(20, &receiver, [&] {
            firedOn = QThread::currentThread();
            ++fired;
        });
        QEventLoop loop;
        QTimer::singleShot(0, [&] { ++posted; });
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        loopEnded = true;
    }, Qt::DirectConnection);
    const Outcome o = runToEnd(reply.data());
    QVERIFY2(o.ended, "an event loop on the reply's thread did not end");
    QCOMPARE(o.errorCode, 0);
    QVERIFY(loopEnded);
    QCOMPARE(posted.load(), 1);
    QVERIFY(zortest::waitUntil([&] { return fired.load() == 1; }, 5000));
    QCOMPARE(firedOn, receiver.thread());
    QTest::qWait(50);
    QCOMPARE(fired.load(), 1);
}

void TestCurlPipe::laterRepliesInheritNothingOfEarlierOnes()
{
    // Easy handles of ended transfers serve later replies: nothing of an
    // earlier request (headers, cookies, body, time limit) may reach a later
    // one, also after a transfer that failed or was stopped.
    m_server.clearRequests();
    QCurlNetworkRequest rich;
    rich.setUrl(QUrl(m_server.baseUrl() + "/echo"));
    rich.setMethod("POST");
    rich.setData("first body");
    rich.setTimeout(300);
    rich.addHeader("X-Earlier: 1");
    rich.setNeedCookie(true);
    rich.addCookie("sid=abc");
    QScopedPointer<QCurlNetworkReply> first(rich.createReply());
    QCOMPARE(runToEnd(first.data()).body, QByteArray("POST first body"));

    QScopedPointer<QCurlNetworkReply> timedOut(makeReply(m_server.baseUrl() + "/never", "POST", "{}", 300));
    QCOMPARE(runToEnd(timedOut.data()).errorCode, int(CURLE_OPERATION_TIMEDOUT));

    QScopedPointer<QCurlNetworkReply> stopped(makeReply(m_server.baseUrl() + "/never", "GET", {}, 60000));
    stopped->start();
    QVERIFY(zortest::waitUntil([&] { return m_server.requestsTo("/never").size() == 2; }));
    stopped.reset();  // stops the transfer

    // Plain GETs, several so that every kept handle serves one; no time
    // limit: the earlier 300 ms must not cut the slow answer.
    m_server.clearRequests();
    for (int i = 0; i < 3; ++i) {
        QScopedPointer<QCurlNetworkReply> plain(makeReply(m_server.baseUrl() + "/echo"));
        const Outcome o = runToEnd(plain.data());
        QCOMPARE(o.errorCode, 0);
        QCOMPARE(o.body, QByteArray("GET "));
    }
    QScopedPointer<QCurlNetworkReply> slow(makeReply(m_server.baseUrl() + "/slow?id=3", "GET", {}, 0));
    const Outcome o = runToEnd(slow.data());
    QCOMPARE(o.errorCode, 0);
    QCOMPARE(o.body, QByteArray("slow 3"));

    const QList<Request> seen = m_server.requests();
    QCOMPARE(seen.size(), 4);
    for (const Request &r : seen) {
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.body, QByteArray());
        QCOMPARE(r.header("x-earlier"), QByteArray());
        QCOMPARE(r.header("cookie"), QByteArray());
    }
}

void TestCurlPipe::sequentialRepliesReuseOneConnection()
{
    // A fresh set-up starts with no open connection; ten replies one after
    // the other, each on its own thread, then share the first one's.
    QCurlNetworkManager::cleanup();
    QVERIFY(QCurlNetworkManager::initialize());
    const int before = m_server.connectionsAccepted();
    for (int i = 0; i < 10; ++i) {
        QScopedPointer<QCurlNetworkReply> reply(makeReply(m_server.baseUrl() + "/echo", "POST", QByteArray::number(i)));
        const Outcome o = runToEnd(reply.data());
        QCOMPARE(o.finishedCount, 1);
        QCOMPARE(o.body, "POST " + QByteArray::number(i));
    }
    QCOMPARE(m_server.connectionsAccepted() - before, 1);

    // A tear-down closes them: the next set-up connects anew.
    QCurlNetworkManager::cleanup();
    QVERIFY(QCurlNetworkManager::initialize());
    QScopedPointer<QCurlNetworkReply> again(makeReply(m_server.baseUrl() + "/echo", "POST", "x"));
    QCOMPARE(runToEnd(again.data()).body, QByteArray("POST x"));
    QCOMPARE(m_server.connectionsAccepted() - before, 2);
}

void TestCurlPipe::verifiesTlsPeersAgainstApplicationBundle_data()
{
    QTest::addColumn<QString>("bundle");  // "", "pem" or "der"
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("unknown issuer refused") << "" << QByteArray::number(CURLE_PEER_FAILED_VERIFICATION) + " 0 ";
    QTest::newRow("PEM bundle trusted") << "pem" << QByteArray("0 200 GET");
    QTest::newRow("DER bundle trusted") << "der" << QByteArray("0 200 GET");
}

void TestCurlPipe::verifiesTlsPeersAgainstApplicationBundle()
{
    QFETCH(QString, bundle);
    QFETCH(QByteArray, expected);
    TlsProbeSetup setup;
    setup.setUp();
    if (QTest::currentTestFailed())
        return;
    if (bundle == "der") {
        QString error;
        QVERIFY2(zor::http::writeDerCertificate(setup.identity.certificate, setup.caBundle(), &error),
                 qPrintable(error));
    } else if (bundle == "pem") {
        setup.writePemBundle();
    }

    QProcess run;
    run.start(setup.probe, {setup.tls.baseUrl() + "/echo"});
    QVERIFY(run.waitForStarted(5000));
    // The server answers on this thread while the probe runs.
    QVERIFY(zortest::waitUntil([&] { return run.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput().trimmed(), expected.trimmed());
}

void TestCurlPipe::readsApplicationBundleAgainWhenItChanges()
{
    // The bundle is read once per process: a bundle that appears (or is
    // replaced) while the program runs must still be seen by the next request.
    TlsProbeSetup setup;
    setup.setUp();
    if (QTest::currentTestFailed())
        return;

    QProcess run;
    const QString url = setup.tls.baseUrl() + "/echo";
    run.start(setup.probe, {url, url, url});
    QVERIFY(run.waitForStarted(5000));
    const auto nextLine = [&] {
        QByteArray line;
        zortest::waitUntil([&] {
            if (run.canReadLine())
                line = run.readLine().trimmed();
            return !line.isEmpty() || run.state() == QProcess::NotRunning;
        }, 20000);
        return line;
    };
    // No bundle: the unknown issuer is refused.
    QCOMPARE(nextLine(), QByteArray::number(CURLE_PEER_FAILED_VERIFICATION) + " 0");

    // A bundle trusting the server appears.
    setup.writePemBundle();
    run.write("\n");
    QCOMPARE(nextLine(), QByteArray("0 200 GET"));

    // It goes away again: refused again, not served from an old read.
    QVERIFY(QFile::remove(setup.caBundle()));
    run.write("\n");
    QCOMPARE(nextLine(), QByteArray::number(CURLE_PEER_FAILED_VERIFICATION) + " 0");
    QVERIFY(zortest::waitUntil([&] { return run.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestCurlPipe)
#include "tst_curlpipe.moc"
