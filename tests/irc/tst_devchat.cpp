// The development service's lesson chat: teacher simulator and history bot on
// a private ngircd, seen from a classroom-side client.
#include "ChatPeers.h"
#include "IrcHandler.h"
#include "IrcTestPeers.h"
#include "NgircdFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace zor::irc;

namespace {
const QString kRoom = QStringLiteral("#zor_1001");
const QString kPassword = QStringLiteral("dev-chat-pass");
}

class TestDevChat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sampleScriptCoversALesson();
    void teacherPlaysScriptOnceStudentJoins();
    void historyBotAnswersMembersNewestFirst();
    void preludeChatIsInTheFirstHistoryPage();
    void longTopicReachesALaterJoiner();

private:
    zor::dev::ChatLogin login(const QString &nick) const
    {
        zor::dev::ChatLogin l;
        l.port = m_server.port();
        l.password = kPassword;
        l.nick = nick;
        l.rooms = QStringList{kRoom};
        return l;
    }
    bool connectStudent(IrcHandler &h, const QString &nick)
    {
        QSignalSpy up(&h, &IrcHandler::connectStatus);
        PMInfo info{nick, "Demo", "Demo", "1001", "5", "0", "beijing"};
        return h.connectServer("a", "k", QString(), info, "ps", kPassword, {kRoom}, true, 2000) == 0
               && zortest::waitUntil([&] { return !up.isEmpty(); }) && up.first().first().toBool();
    }

    std::unique_ptr<zortest::TempHome> m_home;
    zortest::NgircdFixture m_server;
    zor::dev::HistoryBot m_bot;
};

void TestDevChat::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    m_server.setPassword(kPassword);
    QVERIFY(m_server.start());
    writeIrcSettings(m_server.port());
    m_bot.start(login("zor_history"));
    QVERIFY(zortest::waitUntil([&] { return m_bot.isUp(); }));
}

void TestDevChat::sampleScriptCoversALesson()
{
    zor::dev::TeacherSimulator sim;
    QString error;
    const QString path = ZOR_SOURCE_DIR "/tools/devservice/irc/lesson-script.json";
    QVERIFY2(sim.loadScript(path, &error), qPrintable(error));
    QVERIFY(!sim.loadScript(ZOR_SOURCE_DIR "/tools/devservice/irc/CMakeLists.txt", &error));

    // Class start and end, courseware, page turns, countdown, drawing
    // permission and praise, with the class over last.
    QStringList seen;
    const QJsonArray steps = QJsonDocument::fromJson(zortest::readFile(path)).object()["steps"].toArray();
    for (const QJsonValue &v : steps) {
        const QJsonObject n = v["notice"].toObject();
        const QJsonObject t = v["topic"].toObject();
        for (const QString &k : t.keys())
            seen << k;
        if (!n.isEmpty())
            seen << n["type"].toString() + ":" + n["status"].toVariant().toString()
                        + n["data"]["command"]["function"].toString();
    }
    for (const char *want : {"100:1", "coursewareInfo", "201:switchCourseware", "201:pageTurn", "301:1",
                             "doodlingStatus", "201:praise", "100:2"})
        QVERIFY2(seen.contains(want), want);
    QCOMPARE(seen.last(), QString("100:2"));
}

void TestDevChat::teacherPlaysScriptOnceStudentJoins()
{
    zor::dev::TeacherSimulator sim;
    sim.setScript(QJsonDocument::fromJson(R"({"startWhen":"studentJoins","steps":[
        {"at":0,"notice":{"type":"100","status":1}},
        {"at":100,"topic":{"coursewareInfo":{"pageId":"1"}}},
        {"at":150,"topic":{"doodlingStatus":1}},
        {"at":200,"notice":{"type":"100","status":2}}]})").object());
    QSignalSpy played(&sim, &zor::dev::TeacherSimulator::stepPlayed);
    QSignalSpy done(&sim, &zor::dev::TeacherSimulator::finished);
    sim.start(login("t_5_1001_2001"));
    QVERIFY(zortest::waitUntil([&] { return sim.isUp(); }));
    QTest::qWait(100);
    QCOMPARE(played.count(), 0);  // waits for the student

    IrcHandler student;
    RecordingReceiver r;
    student.subscribeMsg("100", &r);
    student.subscribeTopic("doodlingStatus", &r);
    QVERIFY(connectStudent(student, "s_5_1001_3001_1"));
    QVERIFY(zortest::waitUntil([&] { return !done.isEmpty(); }));
    QVERIFY(zortest::waitUntil([&] { return r.msgs().size() == 2 && !r.topics().isEmpty(); }));
    QCOMPARE(r.msgs().at(0).b, QString(R"({"status":1,"type":"100"})"));
    QCOMPARE(r.msgs().at(1).b, QString(R"({"status":2,"type":"100"})"));
    QCOMPARE(r.topics().last().value, QJsonValue(1));
    sim.stop();
}

void TestDevChat::historyBotAnswersMembersNewestFirst()
{
    IrcConnection teacher;
    teacher.open(testPeerOptions(m_server.port(), "t_5_1001_2001", kPassword, kRoom));
    QVERIFY(zortest::waitUntil([&] { return teacher.isUp(); }));

    IrcHandler student;
    QVERIFY(connectStudent(student, "s_5_1001_3001_1"));
    QSignalSpy history(&student, &IrcHandler::historyMsg);
    for (int i = 1; i <= 25; ++i) {
        teacher.sendBody("PRIVMSG", kRoom, QString(R"({"type":"130","msg":"m%1","name":"T"})").arg(i).toUtf8());
        QTest::qWait(3);
    }
    QTest::qWait(200);
    QVERIFY(student.reqHistoryMsg(kRoom, 0));
    QVERIFY(zortest::waitUntil([&] { return !history.isEmpty(); }));
    auto page = history.takeFirst().first().value<QList<HistoryMsg>>();
    QCOMPARE(page.size(), 20);
    QVERIFY(page.first().content.contains("\"m25\""));
    QCOMPARE(page.first().nick, QString("t_5_1001_2001"));
    QVERIFY(page.first().time >= page.last().time);

    QVERIFY(student.reqHistoryMsg(kRoom, page.last().time));
    QVERIFY(zortest::waitUntil([&] { return !history.isEmpty(); }));
    const auto older = history.takeFirst().first().value<QList<HistoryMsg>>();
    QVERIFY(!older.isEmpty());
    for (const HistoryMsg &m : older)
        QVERIFY(m.time < page.last().time);

    // Someone outside the room gets nothing.
    IrcHandler outsider;
    QSignalSpy outsiderHistory(&outsider, &IrcHandler::historyMsg);
    PMInfo info{"s_5_7_7_1", "X", "X", "7", "5", "0", "beijing"};
    QSignalSpy up(&outsider, &IrcHandler::connectStatus);
    QVERIFY(outsider.connectServer("a", "k", QString(), info, "ps", kPassword, {"#other"}, true, 0) == 0);
    QVERIFY(zortest::waitUntil([&] { return !up.isEmpty(); }));
    QVERIFY(outsider.reqHistoryMsg(kRoom, 0));
    QTest::qWait(300);
    QCOMPARE(outsiderHistory.count(), 0);
}

void TestDevChat::preludeChatIsInTheFirstHistoryPage()
{
    // The sample script's teacher chats before anyone joins and once more
    // during the lesson.
    const QJsonObject sample =
        QJsonDocument::fromJson(zortest::readFile(ZOR_SOURCE_DIR "/tools/devservice/irc/lesson-script.json")).object();
    QVERIFY(sample["prelude"].toArray().size() >= 2);
    for (const QJsonValue &v : sample["prelude"].toArray())
        QCOMPARE(v["notice"]["type"].toString(), QString("130"));
    bool duringLesson = false;
    for (const QJsonValue &v : sample["steps"].toArray())
        duringLesson = duringLesson || v["notice"]["type"].toString() == "130";
    QVERIFY(duringLesson);

    const QString room = kRoom;
    zor::dev::TeacherSimulator sim;
    sim.setScript(QJsonDocument::fromJson(R"({"startWhen":"studentJoins",
        "prelude":[{"at":100,"notice":{"type":"130","msg":"before","name":"Ms Lin"}},
                   {"at":100,"notice":{"type":"130","msg":"same moment","name":"Ms Lin"}}],
        "steps":[]})").object());
    m_bot.pageSize = 1;
    sim.start(login("t_5_1002_2001"));
    QVERIFY(zortest::waitUntil([&] { return sim.isUp(); }));
    QTest::qWait(400);

    IrcHandler student;
    QSignalSpy up(&student, &IrcHandler::connectStatus);
    PMInfo info{"s_5_1002_3001_1", "Demo", "Demo", "1002", "5", "0", "beijing"};
    QVERIFY(student.connectServer("a", "k", QString(), info, "ps", kPassword, {room}, true, 0) == 0);
    QVERIFY(zortest::waitUntil([&] { return !up.isEmpty(); }));
    QSignalSpy history(&student, &IrcHandler::historyMsg);
    // One item a page: two lines said in the same millisecond still come
    // one after the other.
    QVERIFY(student.reqHistoryMsg(room, 0));
    QVERIFY(zortest::waitUntil([&] { return !history.isEmpty(); }));
    const auto first = history.takeFirst().first().value<QList<HistoryMsg>>();
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().content.contains("same moment"));
    QVERIFY(student.reqHistoryMsg(room, first.first().time));
    QVERIFY(zortest::waitUntil([&] { return !history.isEmpty(); }));
    const auto second = history.takeFirst().first().value<QList<HistoryMsg>>();
    QCOMPARE(second.size(), 1);
    QVERIFY(second.first().content.contains("before"));
    QCOMPARE(second.first().nick, QString("t_5_1002_2001"));
    sim.stop();
    m_bot.pageSize = 20;
}

void TestDevChat::longTopicReachesALaterJoiner()
{
    // The room keeps only the last frame of a topic longer than one line; a
    // student who joins afterwards still gets the whole topic.
    IrcConnection teacher;
    teacher.open(testPeerOptions(m_server.port(), "t_5_1001_2002", kPassword, kRoom));
    QVERIFY(zortest::waitUntil([&] { return teacher.isUp(); }));
    const QByteArray longTopic
        = QJsonDocument(QJsonObject{{"doodlingStatus", 1}, {"coursewareInfo", QJsonObject{{"url", QString(1500, 'u')}}}})
              .toJson(QJsonDocument::Compact);
    QCOMPARE(teacher.sendBody("TOPIC", kRoom, longTopic), IrcConnection::Sent);
    QTest::qWait(300);

    IrcHandler student;
    RecordingReceiver receiver;
    student.subscribeTopic("coursewareInfo", &receiver);
    QSignalSpy topics(&student, &IrcHandler::topic);
    QVERIFY(connectStudent(student, "s_5_1001_3002_1"));
    QVERIFY(zortest::waitUntil([&] { return !topics.isEmpty(); }));
    QCOMPARE(topics.first().at(0).toString().toUtf8(), longTopic);
    QCOMPARE(topics.first().at(1).toString(), kRoom);
    QVERIFY(zortest::waitUntil([&] { return !receiver.topics().isEmpty(); }));
    QCOMPARE(receiver.topics().first().value.toObject().value("url").toString().size(), 1500);
    QTest::qWait(100);
    QCOMPARE(topics.size(), 1);
}

QTEST_GUILESS_MAIN(TestDevChat)
#include "tst_devchat.moc"
