#include "NetworkHelper.h"

#include "HttpTransport.h"
#include "LogCapture.h"
#include "TestEnv.h"
#include "Wait.h"
#include "HttpServer.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using zor::network::NetworkHelper;

class TstNetworkHelper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void oneSignalPerPost_data();
    void oneSignalPerPost();
    void timeoutGivesOneSignalAndNoLateSecond();
    void unreachableServerGivesOneFailure();
    void invalidUrlAnswersLaterNotInsidePost();
    void headersCookiesAndContentType();
    void destroyedHelperGetsNoAnswer();
    void curlWithoutBackendFallsBackToQt();
    void logLinesCarryNoSecret();

private:
    zor::http::Server m_server;
};

void TstNetworkHelper::initTestCase()
{
    m_server.route("POST", "/ok", [](const zor::http::Request &r) {
        return zor::http::Response::json(R"({"result":0,"data":{"echo":)" + r.body + "}}");
    });
    m_server.route("POST", "/error", [](const zor::http::Request &) {
        return zor::http::Response::json(R"({"result":1,"msg":"bad plan"})", 500);
    });
    m_server.route("POST", "/notjson", [](const zor::http::Request &) {
        return zor::http::Response::text("<html>gateway</html>");
    });
    m_server.route("POST", "/never", [](const zor::http::Request &) {
        zor::http::Response r = zor::http::Response::json("{}");
        r.delayMs = -1;
        return r;
    });
    m_server.route("POST", "/slow", [](const zor::http::Request &) {
        zor::http::Response r = zor::http::Response::json(R"({"late":true})");
        r.delayMs = 400;
        return r;
    });
    m_server.route("POST", "/later", [](const zor::http::Request &) {
        zor::http::Response r = zor::http::Response::json(R"({"later":true})");
        r.delayMs = 800;
        return r;
    });
    QVERIFY(m_server.listen());
    NetworkHelper::useCurlNetwork(false);
    NetworkHelper::initialize();
}

void TstNetworkHelper::init()
{
    NetworkHelper::clearRawHeaders();
    NetworkHelper::setCookies(QByteArray());
    m_server.clearRequests();
}

void TstNetworkHelper::oneSignalPerPost_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("member");   // a member of data that must be there
    QTest::addColumn<bool>("errorEmpty");
    QTest::newRow("success") << "/ok" << true << "data" << true;
    QTest::newRow("error status with JSON body") << "/error" << false << "msg" << false;
    QTest::newRow("body not JSON") << "/notjson" << false << QString() << false;
}

void TstNetworkHelper::oneSignalPerPost()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, member);
    QFETCH(bool, errorEmpty);
    NetworkHelper helper(nullptr, "tag");
    QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
    helper.post(m_server.baseUrl() + path, R"({"a":1})", true, 3000);
    QCOMPARE(spy.count(), 0);   // never answered from inside post()
    QVERIFY(spy.wait(5000));
    QTest::qWait(100);
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> args = spy.first();
    QCOMPARE(args.at(0).toBool(), ok);
    const QJsonValue data = args.at(1).value<QJsonValue>();
    if (member.isEmpty())
        QVERIFY(!data.isObject());
    else
        QVERIFY(data.toObject().contains(member));
    QCOMPARE(args.at(2).toString().isEmpty(), errorEmpty);
}

void TstNetworkHelper::timeoutGivesOneSignalAndNoLateSecond()
{
    for (const char *path : {"/never", "/slow"}) {
        NetworkHelper helper(nullptr, "tag");
        QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
        QElapsedTimer t;
        t.start();
        helper.post(m_server.baseUrl() + path, "{}", false, 150);
        QVERIFY(spy.wait(5000));
        QVERIFY(t.elapsed() < 2000);
        QTest::qWait(600);   // past the slow answer
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toBool(), false);
        QVERIFY(spy.first().at(2).toString().contains("timed out"));
    }
}

void TstNetworkHelper::unreachableServerGivesOneFailure()
{
    const quint16 port = zortest::refusingLoopbackPort();
    NetworkHelper helper;
    QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
    helper.post(QStringLiteral("http://127.0.0.1:%1/x").arg(port), "{}", false, 3000);
    QVERIFY(spy.wait(5000));
    QTest::qWait(100);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toBool(), false);
    QVERIFY(!spy.first().at(2).toString().isEmpty());
}

void TstNetworkHelper::invalidUrlAnswersLaterNotInsidePost()
{
    NetworkHelper helper;
    QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
    helper.post(QString(), "{}", false, 1000);
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toBool(), false);
}

void TstNetworkHelper::headersCookiesAndContentType()
{
    // Three spellings of Content-Type: one header goes out, with the latest value.
    NetworkHelper::addRawHeader("Content-Type", "text/plain");
    NetworkHelper::addRawHeader("X-Id", "1");
    NetworkHelper::addRawHeader("content-type", "application/json");
    NetworkHelper::addRawHeader("X-Id", "2");
    NetworkHelper::setCookies("zorstu=abc;");
    NetworkHelper helper;
    QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
    helper.post(m_server.baseUrl() + "/ok", "{}", false, 3000);
    QVERIFY(spy.wait(5000));
    const auto reqs = m_server.requestsTo("/ok");
    QCOMPARE(reqs.size(), 1);
    int contentTypes = 0;
    for (const auto &h : reqs.first().headers)
        contentTypes += h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    QCOMPARE(contentTypes, 1);
    QCOMPARE(reqs.first().header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(reqs.first().header("X-Id"), QByteArray("2"));
    QVERIFY(reqs.first().header("Cookie").contains("zorstu=abc"));
}

// Watched from outside the helper: its own signal goes with it, but the
// reply callback logs the answer (logReply) before emitting, so an answer
// handed to a deleted helper shows in the log.
void TstNetworkHelper::destroyedHelperGetsNoAnswer()
{
    zortest::LogCapture log;
    auto *helper = new NetworkHelper(nullptr, "gone");
    helper->post(m_server.baseUrl() + "/slow", "{}", true, 3000);
    QVERIFY(zortest::waitUntil([&] { return m_server.requestsTo("/slow").size() == 1; }));
    delete helper;
    // Answered by the server 400 ms after the deleted helper's request would be.
    NetworkHelper witness(nullptr, "witness");
    QSignalSpy answered(&witness, &NetworkHelper::httpFinished);
    witness.post(m_server.baseUrl() + "/later", "{}", true, 3000);
    QVERIFY(answered.wait(3000));
    QVERIFY(answered.first().at(0).toBool());
    const QStringList lines = zortest::LogCapture::lines();
    QCOMPARE(lines.filter("[NetworkHelper] reply witness").size(), 1);
    QVERIFY2(lines.filter("[NetworkHelper] reply gone").isEmpty(), qPrintable(lines.join('\n')));
}

void TstNetworkHelper::curlWithoutBackendFallsBackToQt()
{
    // Chosen after initialize(): no curl back end was made, requests still go out.
    NetworkHelper::useCurlNetwork(true);
    QCOMPARE(NetworkHelper::activeBackend(), QStringLiteral("qt"));
    NetworkHelper helper;
    QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
    helper.post(m_server.baseUrl() + "/ok", "{}", false, 3000);
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.first().at(0).toBool(), true);
    NetworkHelper::useCurlNetwork(false);
}

namespace {
QStringList g_messages;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_messages << msg;
}
}  // namespace

void TstNetworkHelper::logLinesCarryNoSecret()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const QByteArray body = R"({"token":"SECRET-B","data":{"psPwd":"SECRET-C"}})";
    // A reply whose keys repeat is refused and logged whole, as text.
    const QByteArray repeats = "{\"a\":{},\"a\":{},\"token\":\r\n\"SECRET-R\"}";
    const QList<QPair<const char *, QByteArray>> posts{
        {"/ok?oltoken=SECRET-Q&x=1", body}, {"/error?token=SECRET-Q", body}, {"/ok", repeats}};
    for (const auto &post : posts) {
        NetworkHelper helper(nullptr, "tag");
        QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
        // The echo route sends the body back inside its reply.
        helper.post(m_server.baseUrl() + post.first, post.second, true, 3000);
        QVERIFY(spy.wait(5000));
    }
    qInstallMessageHandler(previous);
    QVERIFY(g_messages.size() >= 6);   // request and reply lines of every post
    QVERIFY(!g_messages.filter("reply refused: a key repeats").isEmpty());
    for (const QString &m : qAsConst(g_messages))
        QVERIFY2(!m.contains("SECRET"), qPrintable(m));
}

QTEST_GUILESS_MAIN(TstNetworkHelper)
#include "tst_networkhelper.moc"
