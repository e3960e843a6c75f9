// The chat client against a real ngircd on 127.0.0.1.
#include "IrcHandler.h"
#include "IrcTestPeers.h"
#include "NgircdFixture.h"
#include "SelfSignedCert.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QSettings>
#include <QtTest>

using namespace zor::irc;

namespace {
const QString kRoom = QStringLiteral("#c_1001");
const QString kPassword = QStringLiteral("pw-test-1");
const QString kStudent = QStringLiteral("s_5_1001_5678_1");
const QString kTeacher = QStringLiteral("t_5_1001_77");

IrcConnection::Options peerOptions(quint16 port, const QString &nick)
{
    return testPeerOptions(port, nick, kPassword, kRoom);
}

QByteArray noticeOfSize(const QByteArray &type, int size)
{
    QJsonObject o{{"type", QString::fromLatin1(type)}, {"pad", QString()}};
    const int base = QJsonDocument(o).toJson(QJsonDocument::Compact).size();
    QString pad;
    for (int i = 0; pad.size() < size - base; ++i)
        pad.append(QChar(u'a' + i % 26));
    o["pad"] = pad;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
}  // namespace

class TestIrcHandler : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void logsInWithPasswordAndReportsNamesAndJoins();
    void deliversSubscribedNoticesOnTheReceiversThread();
    void longNoticesArriveWholeBothWays();
    void linesArePacedAndBodiesNeverBreakTheLine();
    void topicsReachSubscribersWithTheirSetter();
    void ownTopicFromAnEarlierSessionArrivesOnJoining();
    void historyComesFromTheHistoryBot();
    void kickFromTheRoomIsReported();
    void sendingWhileDisconnectedFails();
    void wrongPasswordNeverConnects();
    void serverRestartIsFollowedByReconnect();
    void tlsConnectsOnlyToATrustedServer();
    void withoutAConfiguredServerNothingConnects();
    void fullSendQueueDropsVersionLinesNeverLessonLines();
    void chatLogStaysOpenAndKeepsEveryLine();

private:
    bool connectStudent(IrcHandler &h, const QString &password = kPassword);
    bool connectPeer(IrcConnection &c, const QString &nick);

    std::unique_ptr<zortest::TempHome> m_home;
    zortest::NgircdFixture m_server;
    std::unique_ptr<IrcHandler> m_handler;
    std::unique_ptr<IrcConnection> m_teacher;
};

void TestIrcHandler::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    m_server.setPassword(kPassword);
    QVERIFY2(m_server.start(), m_server.output().constData());
    writeIrcSettings(m_server.port());
}

void TestIrcHandler::init()
{
    if (!m_server.isRunning())
        QVERIFY(m_server.start());
    m_handler = std::make_unique<IrcHandler>();
    m_teacher = std::make_unique<IrcConnection>();
}

void TestIrcHandler::cleanup()
{
    m_handler.reset();
    m_teacher.reset();
    // Let the server see the old clients go before the next test logs in again.
    QTest::qWait(50);
}

bool TestIrcHandler::connectStudent(IrcHandler &h, const QString &password)
{
    QSignalSpy up(&h, &IrcHandler::connectStatus);
    PMInfo info{kStudent, "Lily", "Lily", "1001", "5", "0", "beijing"};
    const QString logDir = m_home->home() + "/zor_kx_student/logs/chat/";
    if (h.connectServer("app", "key", logDir, info, "acct", password, {kRoom}, true, 2000) != 0)
        return false;
    return zortest::waitUntil([&] { return !up.isEmpty(); }, 5000) && up.first().at(0).toBool();
}

bool TestIrcHandler::connectPeer(IrcConnection &c, const QString &nick)
{
    c.open(peerOptions(m_server.port(), nick));
    return zortest::waitUntil([&] { return c.isUp(); }, 5000);
}

void TestIrcHandler::logsInWithPasswordAndReportsNamesAndJoins()
{
    QSignalSpy status(m_handler.get(), &IrcHandler::connectStatus);
    QSignalSpy names(m_handler.get(), &IrcHandler::namesList);
    QSignalSpy joins(m_handler.get(), &IrcHandler::join);
    QSignalSpy quits(m_handler.get(), &IrcHandler::quit);
    QVERIFY(connectStudent(*m_handler));
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().at(1).toString(), QString("connected"));
    QVERIFY(zortest::waitUntil([&] { return !names.isEmpty(); }));
    QCOMPARE(names.first().first().toStringList(), QStringList{kStudent});

    QVERIFY(connectPeer(*m_teacher, kTeacher));
    QVERIFY(zortest::waitUntil([&] { return !joins.isEmpty(); }));
    QCOMPARE(joins.first().first().toString(), kTeacher);
    // The log-in time limit ends with the log-in: the link stays up after it.
    IrcConnection quick;
    IrcConnection::Options o = peerOptions(m_server.port(), "t_5_1001_78");
    o.registerTimeoutMs = 200;
    QSignalSpy quickStatus(&quick, &IrcConnection::statusChanged);
    quick.open(o);
    QVERIFY(zortest::waitUntil([&] { return quick.isUp(); }));
    QTest::qWait(400);
    QCOMPARE(quickStatus.count(), 1);
    quick.close();

    m_teacher->close();
    QVERIFY(zortest::waitUntil([&] { return quits.size() == 2; }));
    QCOMPARE(quits.last().first().toString(), kTeacher);
    QCOMPARE(status.count(), 1);  // nothing changed for the student
}

void TestIrcHandler::deliversSubscribedNoticesOnTheReceiversThread()
{
    QThread worker;
    worker.start();
    RecordingReceiver receiver;
    receiver.moveToThread(&worker);
    QVERIFY(m_handler->subscribeMsg("100", &receiver));
    QVERIFY(m_handler->subscribeMsg("100", &receiver));  // once only
    QVERIFY(!m_handler->subscribeMsg("100", this));      // no subscriber slot
    QVERIFY(connectStudent(*m_handler));
    QVERIFY(connectPeer(*m_teacher, kTeacher));

    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, R"({"type":"999"})"), IrcConnection::Sent);
    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, "not json"), IrcConnection::Sent);
    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, R"({"status":1,"type":"100"})"), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return !receiver.msgs().isEmpty(); }));
    QTest::qWait(100);
    const QList<Delivery> got = receiver.msgs();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().a, kTeacher);
    QCOMPARE(got.first().b, QString(R"({"status":1,"type":"100"})"));
    QCOMPARE(got.first().c, kRoom);
    QCOMPARE(got.first().thread, &worker);
    worker.quit();
    worker.wait(5000);
}

void TestIrcHandler::longNoticesArriveWholeBothWays()
{
    RecordingReceiver receiver;
    m_handler->subscribeMsg("130", &receiver);
    QVERIFY(connectStudent(*m_handler));
    QVERIFY(connectPeer(*m_teacher, kTeacher));
    QSignalSpy teacherGot(m_teacher.get(), &IrcConnection::bodyReceived);
    QSignalSpy teacherDown(m_teacher.get(), &IrcConnection::statusChanged);

    const QList<QByteArray> bodies{noticeOfSize("130", 2000), noticeOfSize("130", 20000),
                                   QJsonDocument(QJsonObject{{"type", "130"}, {"msg", QString(700, QChar(0x4f60))}})
                                       .toJson(QJsonDocument::Compact)};
    for (const QByteArray &body : bodies)
        QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, body), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return receiver.msgs().size() == bodies.size(); }, 10000));
    for (int i = 0; i < bodies.size(); ++i)
        QCOMPARE(receiver.msgs().at(i).b.toUtf8(), bodies.at(i));

    QCOMPARE(m_handler->sendNoticeToChannels({kRoom}, bodies.first()), 0);
    QVERIFY(zortest::waitUntil([&] { return !teacherGot.isEmpty(); }, 10000));
    QCOMPARE(teacherGot.first().at(3).toByteArray(), bodies.first());
    QVERIFY2(teacherDown.isEmpty(), "the server dropped a sender");
    QVERIFY(m_handler->isConnected());
}

void TestIrcHandler::linesArePacedAndBodiesNeverBreakTheLine()
{
    QVERIFY(connectPeer(*m_teacher, kTeacher));
    QSignalSpy teacherGot(m_teacher.get(), &IrcConnection::bodyReceived);
    IrcConnection sender;
    IrcConnection::Options o = peerOptions(m_server.port(), "t_5_1001_79");
    o.burstLines = 3;
    o.lineIntervalMs = 250;
    sender.open(o);
    // The burst allowance refills while the link is quiet, one line per
    // interval: on a busy machine the interval timer runs late.
    QVERIFY(zortest::waitUntil([&] { return sender.isUp() && sender.queuedLines() == 0
                                            && sender.sendAllowance() == o.burstLines; }, 10000));

    // A body with line breaks must not end the line early: the server would
    // read "QUIT" as a command of its own.
    QList<QByteArray> bodies;
    for (int i = 0; i < 8; ++i)
        bodies << QJsonDocument(QJsonObject{{"type", "130"}, {"n", i}}).toJson(QJsonDocument::Compact);
    bodies << QByteArray("{\"type\":\"130\",\"msg\":\"a\r\nQUIT :bye\r\nb\"}");
    for (const QByteArray &b : bodies)
        QCOMPARE(sender.sendBody("PRIVMSG", kRoom, b), IrcConnection::Sent);
    QCOMPARE(sender.queuedLines(), bodies.size() - 3);  // the burst goes now, the rest waits its turn

    QVERIFY(zortest::waitUntil([&] { return teacherGot.size() == bodies.size(); }, 10000));
    for (int i = 0; i < bodies.size(); ++i)
        QCOMPARE(teacherGot.at(i).at(3).toByteArray(), bodies.at(i));
    QTest::qWait(100);
    QVERIFY(sender.isUp());
    QCOMPARE(teacherGot.size(), bodies.size());
    sender.close();
}

void TestIrcHandler::topicsReachSubscribersWithTheirSetter()
{
    RecordingReceiver receiver;
    m_handler->subscribeTopic("doodlingStatus", &receiver);
    QSignalSpy topics(m_handler.get(), &IrcHandler::topic);
    QVERIFY(connectPeer(*m_teacher, kTeacher));
    // A topic set before the student joins arrives on joining.
    QCOMPARE(m_teacher->sendBody("TOPIC", kRoom, R"({"doodlingStatus":1,"x":"y"})"), IrcConnection::Sent);
    QTest::qWait(100);
    QVERIFY(connectStudent(*m_handler));
    QVERIFY(zortest::waitUntil([&] { return !receiver.topics().isEmpty(); }));
    QCOMPARE(topics.first().at(1).toString(), kRoom);
    QCOMPARE(receiver.topics().first().a, QString("doodlingStatus"));
    QCOMPARE(receiver.topics().first().value, QJsonValue(1));

    // A long topic is framed and joined again.
    const QByteArray longTopic = QJsonDocument(QJsonObject{{"doodlingStatus", 0}, {"coursewareInfo", QString(1500, 'c')}})
                                     .toJson(QJsonDocument::Compact);
    QCOMPARE(m_teacher->sendBody("TOPIC", kRoom, longTopic), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return receiver.topics().size() == 2; }, 10000));
    QCOMPARE(receiver.topics().at(1).value, QJsonValue(0));
    QCOMPARE(topics.last().at(0).toString().toUtf8(), longTopic);
}

void TestIrcHandler::ownTopicFromAnEarlierSessionArrivesOnJoining()
{
    // The teacher keeps the room open while the student logs out and in again
    // (a restarted classroom): the topic the student set last is the room's
    // state and must reach the new session.
    RecordingReceiver receiver;
    m_handler->subscribeTopic("doodlingStatus", &receiver);
    QSignalSpy topics(m_handler.get(), &IrcHandler::topic);
    QVERIFY(connectPeer(*m_teacher, kTeacher));
    QSignalSpy teacherGot(m_teacher.get(), &IrcConnection::bodyReceived);
    QVERIFY(connectStudent(*m_handler));
    const QByteArray own = R"({"doodlingStatus":1,"note":"n1"})";
    QCOMPARE(m_handler->sendTopicToChannel(kRoom, own), 0);
    QVERIFY(zortest::waitUntil([&] { return !teacherGot.isEmpty(); }));
    QTest::qWait(100);
    QVERIFY(topics.isEmpty());  // the live echo of the own topic is not delivered
    QCOMPARE(m_handler->disconnectServer(), 0);

    QVERIFY(connectStudent(*m_handler));
    QVERIFY(zortest::waitUntil([&] { return !topics.isEmpty(); }));
    QCOMPARE(topics.first().at(0).toString().toUtf8(), own);
    QCOMPARE(topics.first().at(1).toString(), kRoom);
    QVERIFY(zortest::waitUntil([&] { return !receiver.topics().isEmpty(); }));
    QCOMPARE(receiver.topics().first().value, QJsonValue(1));
}

void TestIrcHandler::historyComesFromTheHistoryBot()
{
    IrcConnection bot;
    QVERIFY(connectPeer(bot, "zor_history"));
    connect(&bot, &IrcConnection::bodyReceived, &bot,
            [&bot](const QByteArray &, const QString &sender, const QString &, const QByteArray &body) {
                const QList<QByteArray> words = body.split(' ');
                if (words.size() != 3 || words.at(0) != "HISTORY")
                    return;
                QJsonObject item{{"nick", kTeacher}, {"content", R"({"type":"130","msg":"hi"})"}, {"time", 1700000000123.0}};
                // Times no 64-bit integer holds read as 0; a fraction is cut.
                QJsonArray items{item, item};
                for (const double t : {1e300, -1e300, 9223372036854775808.0, 1700000000123.9}) {
                    item["time"] = t;
                    items.append(item);
                }
                QJsonObject reply{{"type", "history"}, {"channel", QString::fromUtf8(words.at(1))},
                                  {"cursor", words.at(2).toDouble()}, {"items", items}};
                bot.sendBody("NOTICE", sender, QJsonDocument(reply).toJson(QJsonDocument::Compact));
            });
    QSignalSpy history(m_handler.get(), &IrcHandler::historyMsg);
    QVERIFY(!m_handler->reqHistoryMsg(kRoom, 0));  // not connected
    QVERIFY(connectStudent(*m_handler));
    QVERIFY(m_handler->reqHistoryMsg(kRoom, 0));
    QVERIFY(zortest::waitUntil([&] { return !history.isEmpty(); }));
    const auto items = history.first().first().value<QList<HistoryMsg>>();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items.first().nick, kTeacher);
    QList<qint64> times;
    for (const HistoryMsg &m : items)
        times << m.time;
    QCOMPARE(times, (QList<qint64>{1700000000123, 1700000000123, 0, 0, 0, 1700000000123}));
    QCOMPARE(items.first().channel, kRoom);
}

void TestIrcHandler::kickFromTheRoomIsReported()
{
    QVERIFY(connectPeer(*m_teacher, kTeacher));  // first in: channel operator
    QVERIFY(connectStudent(*m_handler));
    QSignalSpy kicked(m_handler.get(), &IrcHandler::kickout);
    QVERIFY(m_teacher->sendLine("KICK", {kRoom.toUtf8(), kStudent.toUtf8()}, QByteArray("elsewhere")));
    QVERIFY(zortest::waitUntil([&] { return !kicked.isEmpty(); }));
}

void TestIrcHandler::sendingWhileDisconnectedFails()
{
    QVERIFY(m_handler->sendNoticeToChannels({kRoom}, R"({"type":"130"})") != 0);
    QVERIFY(m_handler->sendTopicToChannel(kRoom, R"({"a":1})") != 0);
    QVERIFY(connectStudent(*m_handler));
    QCOMPARE(m_handler->sendNoticeToChannels({kRoom}, R"({"type":"130"})"), 0);
    QVERIFY(m_handler->sendNoticeToChannels({}, R"({"type":"130"})") != 0);
    QVERIFY(m_handler->sendNoticeToChannels({kRoom}, QByteArray()) != 0);
    QCOMPARE(m_handler->disconnectServer(), 0);
    QVERIFY(m_handler->sendNoticeToChannels({kRoom}, R"({"type":"130"})") != 0);
}

void TestIrcHandler::wrongPasswordNeverConnects()
{
    QSignalSpy status(m_handler.get(), &IrcHandler::connectStatus);
    QVERIFY(!connectStudent(*m_handler, "wrong"));
    QTest::qWait(300);  // a few reconnect attempts
    for (const auto &s : status)
        QVERIFY(!s.at(0).toBool());
    QCOMPARE(status.count(), 1);  // reported once, not per attempt
    QVERIFY(!m_handler->isConnected());
}

void TestIrcHandler::serverRestartIsFollowedByReconnect()
{
    RecordingReceiver receiver;
    m_handler->subscribeMsg("100", &receiver);
    QSignalSpy status(m_handler.get(), &IrcHandler::connectStatus);
    QVERIFY(connectStudent(*m_handler));
    m_teacher->open(peerOptions(m_server.port(), kTeacher));
    QVERIFY(zortest::waitUntil([&] { return m_teacher->isUp(); }));

    m_server.stop();
    QVERIFY(zortest::waitUntil([&] { return status.count() == 2; }));
    QCOMPARE(status.at(1).at(0).toBool(), false);
    QVERIFY(m_server.start());
    QVERIFY(zortest::waitUntil([&] { return status.count() == 3; }, 10000));
    QCOMPARE(status.at(2).at(0).toBool(), true);

    QVERIFY(zortest::waitUntil([&] { return m_teacher->isUp(); }, 10000));
    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, R"({"type":"100","status":1})"), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return !receiver.msgs().isEmpty(); }));
}

void TestIrcHandler::tlsConnectsOnlyToATrustedServer()
{
    QTemporaryDir dir;
    QString error;
    const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(dir.filePath("tls"), &error);
    QVERIFY2(id.isValid(), qPrintable(error));
    zortest::NgircdFixture tlsServer;
    tlsServer.setPassword(kPassword);
    tlsServer.setTls(dir.filePath("tls/cert.pem"), dir.filePath("tls/key.pem"));
    QVERIFY(tlsServer.start());

    const QString settings = m_home->home() + "/zor_kx_student/setting.ini";
    auto useTls = [&](const QString &caFile) {
        QSettings s(settings, QSettings::IniFormat);
        s.setValue("irc/port", tlsServer.tlsPort());
        s.setValue("irc/tls", true);
        s.setValue("irc/caFile", caFile);
        s.sync();
    };

    useTls(QString());  // the self-signed server is not trusted
    QSignalSpy status(m_handler.get(), &IrcHandler::connectStatus);
    QVERIFY(!connectStudent(*m_handler));
    QVERIFY(!m_handler->isConnected());
    m_handler->disconnectServer();

    useTls(dir.filePath("tls/cert.pem"));
    IrcHandler trusting;
    RecordingReceiver receiver;
    trusting.subscribeMsg("100", &receiver);
    QVERIFY(connectStudent(trusting));
    IrcConnection::Options o = peerOptions(tlsServer.tlsPort(), kTeacher);
    o.tls = true;
    o.caFile = dir.filePath("tls/cert.pem");
    m_teacher->open(o);
    QVERIFY(zortest::waitUntil([&] { return m_teacher->isUp(); }));
    // Several frames in a row over TLS all arrive.
    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, noticeOfSize("100", 1500)), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return !receiver.msgs().isEmpty(); }));
    QCOMPARE(receiver.msgs().first().b.toUtf8(), noticeOfSize("100", 1500));
    writeIrcSettings(m_server.port());
    QSettings(settings, QSettings::IniFormat).remove("irc/tls");
}

void TestIrcHandler::withoutAConfiguredServerNothingConnects()
{
    // A listener where the chat server used to be assumed: it must hear
    // nothing, neither a connection nor the chat password.
    QTcpServer oldDefault;
    const bool listening = oldDefault.listen(QHostAddress::LocalHost, 6667);
    const QString settings = m_home->home() + "/zor_kx_student/setting.ini";
    QSettings(settings, QSettings::IniFormat).remove("irc/host");
    QSignalSpy status(m_handler.get(), &IrcHandler::connectStatus);
    PMInfo info{kStudent, "Lily", "Lily", "1001", "5", "0", "beijing"};
    QVERIFY(m_handler->connectServer("app", "key", QString(), info, "acct", kPassword, {kRoom}, true, 2000) < 0);
    QTest::qWait(500);
    if (listening)
        QVERIFY(!oldDefault.hasPendingConnections());
    QVERIFY(status.isEmpty());
    QVERIFY(!m_handler->isConnected());
    QVERIFY(m_handler->sendNoticeToChannels({kRoom}, R"({"type":"130"})") != 0);
    writeIrcSettings(m_server.port());
    QVERIFY(connectStudent(*m_handler));
}

void TestIrcHandler::fullSendQueueDropsVersionLinesNeverLessonLines()
{
    IrcConnection slow;
    IrcConnection::Options o = peerOptions(m_server.port(), "s_5_1001_4242_1");
    // The log-in (PASS, NICK, USER, JOIN) takes the whole burst; after it
    // nothing leaves the queue during the test.
    o.burstLines = 4;
    o.lineIntervalMs = 60000;
    QSignalSpy status(&slow, &IrcConnection::statusChanged);
    slow.open(o);
    QVERIFY(zortest::waitUntil([&] { return slow.isUp(); }));
    QTest::qWait(100);  // the registration lines have left the queue
    const int base = slow.queuedLines();
    for (int i = base; i < IrcConnection::kMaxQueue; ++i)
        QCOMPARE(slow.sendBody("PRIVMSG", kRoom, R"({"type":"10001"})", IrcConnection::Low), IrcConnection::Sent);
    QCOMPARE(slow.queuedLines(), IrcConnection::kMaxQueue);
    // Lesson lines push version lines out, oldest first, and are kept.
    for (int i = 0; i < IrcConnection::kMaxQueue - base; ++i)
        QCOMPARE(slow.sendBody("PRIVMSG", kRoom, R"({"type":"130"})"), IrcConnection::Sent);
    QCOMPARE(slow.queuedLines(), IrcConnection::kMaxQueue);
    // Now only lesson lines are queued: a further one is refused, none dropped,
    // and the connection stays up and unreported.
    QCOMPARE(slow.sendBody("PRIVMSG", kRoom, R"({"type":"130"})"), IrcConnection::QueueFull);
    QCOMPARE(slow.sendBody("PRIVMSG", kRoom, R"({"type":"10001"})", IrcConnection::Low), IrcConnection::QueueFull);
    QVERIFY(slow.isUp());
    QCOMPARE(status.count(), 1);  // only the first "connected"
    slow.close();
}


namespace {
// How many of this process's descriptors are open on path.
int openDescriptorsOn(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        n += QFileInfo(fds.filePath(fd)).symLinkTarget() == target ? 1 : 0;
    return n;
}
}  // namespace

void TestIrcHandler::chatLogStaysOpenAndKeepsEveryLine()
{
    RecordingReceiver receiver;
    m_handler->subscribeMsg("130", &receiver);
    QVERIFY(connectStudent(*m_handler));
    QVERIFY(connectPeer(*m_teacher, kTeacher));
    const QString path = m_home->home() + "/zor_kx_student/logs/chat/chat_"
                         + QDate::currentDate().toString("yyyyMMdd") + ".log";
    QFile::remove(path);

    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, R"({"n":1,"type":"130"})"), IrcConnection::Sent);
    QCOMPARE(m_teacher->sendBody("PRIVMSG", kRoom, R"({"n":2,"type":"130"})"), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return receiver.msgs().size() == 2; }));
    QCOMPARE(m_handler->sendNoticeToChannels({kRoom}, R"({"n":3,"type":"130"})"), 0);
    // One descriptor for the day, not one opened and closed per line.
    QCOMPARE(openDescriptorsOn(path), 1);

    // Going away writes what is still buffered.
    m_handler.reset();
    QCOMPARE(openDescriptorsOn(path), 0);
    const QList<QByteArray> lines = zortest::readFile(path).split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).endsWith(" " + kRoom.toUtf8() + " " + kTeacher.toUtf8() + R"( {"n":1,"type":"130"})"));
    QVERIFY(lines.at(1).endsWith(R"({"n":2,"type":"130"})"));
    QVERIFY(lines.at(2).endsWith(" " + kStudent.toUtf8() + R"( {"n":3,"type":"130"})"));
}

QTEST_GUILESS_MAIN(TestIrcHandler)
#include "tst_irchandler.moc"
