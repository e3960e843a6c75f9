// The classroom's chat session and notice dispatch against a real ngircd,
// with a teacher client in the lesson's room.
#include "IrcMessageManager.h"
#include "IrcRoomInfo.h"
#include "IrcTestPeers.h"
#include "LogCapture.h"
#include "MessagingHooks.h"
#include "NgircdFixture.h"
#include "TeacherIRCManager.h"
#include "TestEnv.h"
#include "TestLessonRecord.h"
#include "Wait.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

using namespace zor::irc;

namespace {
const QString kRoom = QStringLiteral("#c_1001");
const QString kPassword = QStringLiteral("pw-lesson-9");
const QString kTeacher = QStringLiteral("t_5_1001_77");
const QString kStudentNick = QStringLiteral("s_5_1001_5678_1");

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString argText(const QVariant &v)
{
    if (v.userType() == QMetaType::QJsonObject)
        return compact(v.toJsonObject());
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? "true" : "false";
    return v.toString();
}

// Records every signal of the dispatcher as "name(arg,arg)".
class SignalLog : public QObject {
public:
    explicit SignalLog(QObject *source)
    {
        const QMetaObject *mo = source->metaObject();
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() == QMetaMethod::Signal)
                m_spies.append({QString::fromLatin1(m.name()), new QSignalSpy(source, m)});
        }
    }
    ~SignalLog() override { for (auto &s : m_spies) delete s.second; }
    // Emissions since the last take, in the order of the signals' list (each
    // notice emits at most two, always in that order).
    QStringList take()
    {
        QStringList out;
        QList<QPair<int, QString>> all;
        for (auto &s : m_spies) {
            for (const QList<QVariant> &args : *s.second) {
                QStringList a;
                for (const QVariant &v : args)
                    a << argText(v);
                out << s.first + "(" + a.join(",") + ")";
            }
            s.second->clear();
        }
        return out;
    }
private:
    QList<QPair<QString, QSignalSpy *>> m_spies;
};

QStringList g_hooks;
std::unique_ptr<zortest::LogCapture> g_log;
QList<QPair<QString, int>> g_toasts;
QStringList g_track;
int g_coursewareType = 2;

void installHooks()
{
    MessagingHooks &h = MessagingHooks::instance();
    h.lessonRecord = [] { return testLessonRecord(kPassword, kRoom); };
    h.installedVersion = [] { return QStringLiteral("1.6.7.0"); };
    h.coursewareType = [] { return g_coursewareType; };
    h.showToast = [](const QString &text, int kind, int) { g_toasts.append({text, kind}); };
    h.trackKeyEvent = [](const QString &e, const QString &v, const QString &d) {
        g_track << QString("%1|%2|%3").arg(e).arg(v.isEmpty() ? -1 : int(v.at(0).unicode())).arg(d);
    };
    h.sendRecordStatus = [](int s) { g_hooks << QString("record:%1").arg(s); };
    h.addTurnPageCount = [] { g_hooks << "turnPage"; };
    h.setDrawAuthorized = [](bool b) { g_hooks << QString("drawAuth:%1").arg(b); };
    h.setWriteToCourse = [](bool b) { g_hooks << QString("writeToCourse:%1").arg(b); };
    h.setToolAbleClick = [] { g_hooks << "toolAble"; };
    h.setToolDisabled = [] { g_hooks << "toolDisabled"; };
    h.setPraiseCount = [](int n) { g_hooks << QString("praiseCount:%1").arg(n); };
    h.showClassEvaluation = [] { g_hooks << "evaluation"; };
    h.leaveRoom = [](const QJsonObject &extra) { g_hooks << "leave:" + compact(extra); };
}

IrcConnection::Options peer(quint16 port, const QString &nick)
{
    return testPeerOptions(port, nick, kPassword, kRoom);
}
}  // namespace

class TestClassroomIrc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void logsInWithLessonNickAndSendsVersionOnce();
    void presenceCountsStudentsAndLaterTeachers();
    void readyOnceOneSecondAfterFirstTopic();
    void ownTopicChangesMergeIntoTeacherTopicAndGoBack();
    void noticesReachTheirSignals_data();
    void noticesReachTheirSignals();
    void coursewareInfoNoticeOnlyForCoursewareOfType2();
    void drawingPermissionFollowsScribbleLink();
    void lessonControlFromOthersIsDropped();
    void longNoticeArrivesWhole();
    void onlyTheExactTeacherNickSteers_data();
    void onlyTheExactTeacherNickSteers();
    void floodsLeaveTheLessonSteerable();
    void liveStatusIsTheLastLessonStatusAndReadingIsQuiet();
    void classOverLeavesTwoSecondsAfterEvaluation();
    void serverRestartReconnectsAndReports();
    void logoutShowsBreakToastAndTracksIt();
    void logInAgainTakesTheTopicSetEarlier();

private:
    // Sends a notice (or a topic) as the teacher, then a marker notice, and
    // waits until the marker has been dispatched.
    bool teacherSends(const QByteArray &body, bool asTopic = false, IrcConnection *from = nullptr,
                      const QString &target = kRoom);
    IrcConnection *peerNamed(const QString &nick);
    QList<QByteArray> teacherBodiesOfType(const QString &type);
    QStringList takeWithoutMarkers()
    {
        QStringList got = m_log->take();
        for (int i = got.size() - 1; i >= 0; --i)
            if (got.at(i).contains("\"marker-"))
                got.removeAt(i);
        return got;
    }

    std::unique_ptr<zortest::TempHome> m_home;
    zortest::NgircdFixture m_server;
    IrcConnection m_teacher;
    std::unique_ptr<QSignalSpy> m_teacherGot;
    std::unique_ptr<SignalLog> m_log;
    std::map<QString, std::unique_ptr<IrcConnection>> m_peers;
};

IrcConnection *TestClassroomIrc::peerNamed(const QString &nick)
{
    if (nick == kTeacher)
        return &m_teacher;
    auto &peer = m_peers[nick];
    if (!peer) {
        peer = std::make_unique<IrcConnection>();
        peer->open(::peer(m_server.port(), nick));
    }
    return zortest::waitUntil([&] { return peer->isUp(); }) ? peer.get() : nullptr;
}

void TestClassroomIrc::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    g_log = std::make_unique<zortest::LogCapture>();
    m_server.setPassword(kPassword);
    QVERIFY(m_server.start());
    writeIrcSettings(m_server.port());
    installHooks();

    m_teacherGot = std::make_unique<QSignalSpy>(&m_teacher, &IrcConnection::bodyReceived);
    m_teacher.open(peer(m_server.port(), kTeacher));
    QVERIFY(zortest::waitUntil([&] { return m_teacher.isUp(); }));

    IrcMessageManager::instance()->subscribeMessages();
    IrcMessageManager::instance()->setGraphicsEnable(false);
    m_log = std::make_unique<SignalLog>(IrcMessageManager::instance());
}

void TestClassroomIrc::cleanupTestCase()
{
    TeacherIRCManager::instance()->disconnectServer();
    m_peers.clear();
    m_teacher.close();
    m_server.stop();
}

QList<QByteArray> TestClassroomIrc::teacherBodiesOfType(const QString &type)
{
    QList<QByteArray> out;
    for (const auto &args : *m_teacherGot)
        if (args.at(0).toByteArray() == "PRIVMSG"
            && QJsonDocument::fromJson(args.at(3).toByteArray()).object().value("type").toString() == type)
            out << args.at(3).toByteArray();
    return out;
}

bool TestClassroomIrc::teacherSends(const QByteArray &body, bool asTopic, IrcConnection *from, const QString &target)
{
    IrcConnection *sender = from ? from : &m_teacher;
    if (sender->sendBody(asTopic ? "TOPIC" : "PRIVMSG", target, body) != IrcConnection::Sent)
        return false;
    // The marker goes through the same server and queue, so it arrives last.
    static int marker = 0;
    const QString tag = QString("marker-%1").arg(++marker);
    const QByteArray m = compact(QJsonObject{{"type", "1002"}, {"status", tag}}).toUtf8();
    if (m_teacher.sendBody("PRIVMSG", kRoom, m) != IrcConnection::Sent)
        return false;
    QSignalSpy answers(IrcMessageManager::instance(), &IrcMessageManager::emitAnswerStatus);
    return zortest::waitUntil([&] {
        for (const auto &a : answers)
            if (a.first().toJsonObject().value("status").toString() == tag)
                return true;
        return false;
    });
}

void TestClassroomIrc::logsInWithLessonNickAndSendsVersionOnce()
{
    QSignalSpy status(TeacherIRCManager::instance(), &IrcHandler::connectStatus);
    QSignalSpy online(TeacherIRCManager::instance(), &TeacherIRCManager::onlineNumberChanged);
    TeacherIRCManager::instance()->connectIrcServer();
    QVERIFY(zortest::waitUntil([&] { return !status.isEmpty(); }));
    QCOMPARE(status.first().first().toBool(), true);
    QCOMPARE(IrcRoomInfo::instance()->nick, kStudentNick);
    QCOMPARE(IrcRoomInfo::instance()->roomList(), QStringList{kRoom});

    QVERIFY(zortest::waitUntil([&] { return teacherBodiesOfType("10001").size() == 1; }));
    QCOMPARE(teacherBodiesOfType("10001").first(), QByteArray(R"({"type":"10001","version":"1.6.7.0"})"));
    QVERIFY(zortest::waitUntil([&] { return !online.isEmpty(); }));
    QCOMPARE(online.last().first().toInt(), 1);  // the names list: the student's own nick
    QVERIFY(g_toasts.contains({QStringLiteral("聊天服务连接成功"), int(MessagingHooks::TipSuccess)}));
    QCOMPARE(g_track.last(), QString("ircStatusKeyEvent|1|text=connected,err="));

    // A second "connected" report changes nothing.
    const int toasts = g_toasts.size();
    emit TeacherIRCManager::instance()->connectStatus(true, "connected", "");
    QTest::qWait(200);
    QCOMPARE(teacherBodiesOfType("10001").size(), 1);
    QCOMPARE(g_toasts.size(), toasts);

    // A second log-in with the same room registers nothing new.
    IrcRoomInfo::instance()->baseInfo_refer();
    QCOMPARE(IrcRoomInfo::instance()->roomList(), QStringList{kRoom});

    // Neither the chat password nor the app key reach a log line.
    QVERIFY(zortest::LogCapture::lines().filter("Login irc info").size() >= 1);
    for (const QString &line : zortest::LogCapture::lines())
        QVERIFY2(!line.contains(kPassword) && !line.contains("secret-app-key"), qPrintable(line));
}

void TestClassroomIrc::presenceCountsStudentsAndLaterTeachers()
{
    TeacherIRCManager *s = TeacherIRCManager::instance();
    QSignalSpy online(s, &TeacherIRCManager::onlineNumberChanged);
    QSignalSpy joined(s, &TeacherIRCManager::joinStudentNick);
    QSignalSpy quitted(s, &TeacherIRCManager::quitStudentNick);
    IrcRoomInfo::instance()->clearPresence();
    const int versions = teacherBodiesOfType("10001").size();

    emit s->namesList({"s_5_1_2_1", "t_9", "ws_7", "abc"});
    QCOMPARE(online.last().first().toInt(), 2);
    emit s->join("wt_9");
    QCOMPARE(online.last().first().toInt(), 3);
    QCOMPARE(joined.last().first().toString(), QString("wt_9"));
    QVERIFY(zortest::waitUntil([&] { return teacherBodiesOfType("10001").size() == versions + 1; }));
    emit s->quit("wt_9");
    QCOMPARE(online.last().first().toInt(), 3);
    QCOMPARE(quitted.count(), 0);
    emit s->quit("s_5_404_1_1");  // not in the table
    QCOMPARE(online.last().first().toInt(), 3);
    QCOMPARE(quitted.count(), 1);
    emit s->quit("s_5_1_2_1");
    QCOMPARE(IrcRoomInfo::instance()->onlineCount(), 2);
}

void TestClassroomIrc::readyOnceOneSecondAfterFirstTopic()
{
    QSignalSpy ready(TeacherIRCManager::instance(), &TeacherIRCManager::ircConnectedSuccess);
    QSignalSpy topics(TeacherIRCManager::instance(), &IrcHandler::topic);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_teacher.sendBody("TOPIC", kRoom, R"({"coursewareInfo":{"coursewareId":"c1","pageId":"1"},"x":1})"),
             IrcConnection::Sent);
    QCOMPARE(m_teacher.sendBody("TOPIC", kRoom, R"({"coursewareInfo":{"coursewareId":"c1","pageId":"2"},"x":1})"),
             IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return topics.count() == 2; }));
    const qint64 firstTopicMs = clock.elapsed();
    QVERIFY(zortest::waitUntil([&] { return !ready.isEmpty(); }, 3000));
    QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(clock.elapsed() - firstTopicMs < 1500);
    QTest::qWait(1200);
    QCOMPARE(ready.count(), 1);
}

void TestClassroomIrc::ownTopicChangesMergeIntoTeacherTopicAndGoBack()
{
    const RoomEntry before = IrcRoomInfo::instance()->roomEntry(IrcRoomInfo::roomKeyOf(kRoom));
    QCOMPARE(before.topic.value("x").toInt(), 1);
    m_teacherGot->clear();
    TeacherIRCManager::instance()->setTopic("doodlingStatus", 1);
    TeacherIRCManager::instance()->sendTopicToAllChannels();
    QVERIFY(zortest::waitUntil([&] { return !m_teacherGot->isEmpty(); }));
    QCOMPARE(m_teacherGot->first().at(0).toByteArray(), QByteArray("TOPIC"));
    QJsonObject sent = QJsonDocument::fromJson(m_teacherGot->first().at(3).toByteArray()).object();
    QCOMPARE(sent.value("doodlingStatus").toInt(), 1);
    QCOMPARE(sent.value("x").toInt(), 1);
    QCOMPARE(sent.value("coursewareInfo").toObject().value("pageId").toString(), QString("2"));

    // An invalid value removes the key; a null one does too.
    TeacherIRCManager::instance()->setTopic("doodlingStatus", QVariant());
    TeacherIRCManager::instance()->setTopic("x", QVariant::fromValue(nullptr));
    m_teacherGot->clear();
    TeacherIRCManager::instance()->sendTopicToAllChannels();
    QVERIFY(zortest::waitUntil([&] { return !m_teacherGot->isEmpty(); }));
    sent = QJsonDocument::fromJson(m_teacherGot->first().at(3).toByteArray()).object();
    QVERIFY(!sent.contains("doodlingStatus"));
    QVERIFY(!sent.contains("x"));
    // The student's own topic echo is not taken as a teacher's topic.
    QTest::qWait(100);
    QCOMPARE(IrcRoomInfo::instance()->roomEntry(IrcRoomInfo::roomKeyOf(kRoom)).topic, sent);
}

void TestClassroomIrc::noticesReachTheirSignals_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("topic");
    QTest::addColumn<QStringList>("signals_");
    QTest::addColumn<QStringList>("hooks");

    auto cw = [](const char *type, const QJsonObject &command, const char *api = "courseware") {
        return compact(QJsonObject{{"type", type}, {"data", QJsonObject{{"api", api}, {"command", command}}}}).toUtf8();
    };
    const QByteArray pageTurn = cw("201", {{"function", "pageTurn"}, {"page", 4}});
    const QByteArray switchCw = cw("201", {{"function", "switchCourseware"}, {"id", "c9"}});
    const QByteArray transfer = cw("202", {{"function", "transferMessageSend"}, {"msg", "m"}});
    const QByteArray media = cw("201", {{"function", "mediaTransferMessage"}, {"play", true}});
    const QByteArray board = cw("203", {{"function", "switchCourseware"}, {"color", "#ffffff"}, {"width", 3}});
    const QByteArray answer = R"({"options":["A","B"],"queTye":1,"status":"beginAnswer","type":"1002"})";
    const QByteArray info = R"({"coursewareId":"c2","pageId":"5","type":"105"})";

    QTest::newRow("100 class on with url")
        << QByteArray(R"({"type":"100","status":1,"coursewareUrl":"http://cw.local/1"})") << false
        << QStringList{"emitTeaCloudUrl(http://cw.local/1)", "emitPauseOrContinue(1)"} << QStringList{"record:1"};
    QTest::newRow("100 class on, empty url") << QByteArray(R"({"type":"100","status":1,"coursewareUrl":""})") << false
                                             << QStringList{"emitPauseOrContinue(1)"} << QStringList{"record:1"};
    QTest::newRow("100 status as text") << QByteArray(R"({"type":"100","status":"1"})") << false << QStringList{}
                                        << QStringList{};
    QTest::newRow("101 allowed, link down") << QByteArray(R"({"type":"101","status":1})") << false << QStringList{}
                                            << QStringList{"drawAuth:1", "writeToCourse:1"};
    QTest::newRow("101 withdrawn") << QByteArray(R"({"type":"101","status":0})") << false << QStringList{}
                                   << QStringList{"toolDisabled", "drawAuth:0", "writeToCourse:0"};
    QTest::newRow("105 courseware info") << info << false
                                         << QStringList{"sendCurCoursewareInfo(" + QString(info) + ",false)"}
                                         << QStringList{};
    QTest::newRow("201 switchCourseware") << switchCw << false
                                          << QStringList{"emitSwitchCourseware(" + QString(switchCw) + ")"}
                                          << QStringList{};
    QTest::newRow("201 switchInteraction") << cw("201", {{"function", "switchInteraction"}}) << false
                                           << QStringList{} << QStringList{};
    QTest::newRow("202 transferMessageSend") << transfer << false
                                             << QStringList{"emitTransferMessage(" + QString(transfer) + ")"}
                                             << QStringList{};
    QTest::newRow("201 mediaTransferMessage") << media << false
                                              << QStringList{"emitMediaTransferMessage(" + QString(media) + ")"}
                                              << QStringList{};
    QTest::newRow("201 scrollTop page text") << cw("201", {{"function", "scrollTop"}, {"page", "3"}, {"precent", 0.5}})
                                             << false << QStringList{"emitScrollPage(3,0.5,201)"} << QStringList{};
    QTest::newRow("202 scrollTop page number") << cw("202", {{"function", "scrollTop"}, {"page", 3}}) << false
                                               << QStringList{"emitScrollPage(3,0,202)"} << QStringList{};
    QTest::newRow("201 scrollTop empty page") << cw("201", {{"function", "scrollTop"}, {"page", ""}}) << false
                                              << QStringList{"emitScrollPage(0,0,201)"} << QStringList{};
    // Numbers no int holds: no cast, the page reads 0 and the count is ignored.
    const QByteArray rawScroll = R"({"type":"201","data":{"api":"courseware","command":{"function":"scrollTop","page":@}}})";
    const QByteArray rawPraise = R"({"type":"201","data":{"api":"courseware","command":{"function":"praise","stuName":"Lily","count":@}}})";
    const QList<QPair<const char *, QString>> pages{{"1e300", "0"},        {"-1e300", "0"},
                                                    {"2147483648", "0"},   {"-2147483649", "0"},
                                                    {"-2147483648", "-2147483648"}, {"2.7", "2"}};
    for (const auto &p : pages)
        QTest::newRow(qPrintable(QString("scrollTop page %1").arg(p.first)))
            << QByteArray(rawScroll).replace("@", p.first) << false
            << QStringList{QString("emitScrollPage(%1,0,201)").arg(p.second)} << QStringList{};
    const QList<QPair<const char *, QString>> counts{{"1e300", ""}, {"-1e300", ""}, {"2147483648", ""}, {"3.9", "3"}};
    for (const auto &c : counts)
        QTest::newRow(qPrintable(QString("praise count %1").arg(c.first)))
            << QByteArray(rawPraise).replace("@", c.first) << false << QStringList{"emitpraise(Lily)"}
            << (c.second.isEmpty() ? QStringList{} : QStringList{"praiseCount:" + c.second});
    // Beyond a double's range the notice is not JSON at all.
    QTest::newRow("scrollTop page 1e400") << QByteArray(rawScroll).replace("@", "1e400") << false << QStringList{}
                                          << QStringList{};
    QTest::newRow("301 total 1e300") << QByteArray(R"({"type":"301","status":1,"total":1e300})") << false
                                     << QStringList{"emitCountDown(1,0)"} << QStringList{};
    QTest::newRow("201 pageTurn") << pageTurn << false << QStringList{"emitShowPage(" + QString(pageTurn) + ")"}
                                  << QStringList{"turnPage"};
    QTest::newRow("201 other api") << cw("201", {{"function", "pageTurn"}}, "other") << false << QStringList{}
                                   << QStringList{};
    QTest::newRow("201 praise") << cw("201", {{"function", "praise"}, {"stuName", "Lily"}, {"count", 5}}) << false
                                << QStringList{"emitpraise(Lily)"} << QStringList{"praiseCount:5"};
    QTest::newRow("202 praise count text") << cw("202", {{"function", "praise"}, {"stuName", "Lily"}, {"count", "7"}})
                                           << false << QStringList{"emitpraise(Lily)"}
                                           << QStringList{"praiseCount:7"};
    QTest::newRow("201 praise count -1") << cw("201", {{"function", "praise"}, {"stuName", "Lily"}, {"count", -1}})
                                         << false << QStringList{"emitpraise(Lily)"} << QStringList{};
    QTest::newRow("201 praise without count") << cw("201", {{"function", "praise"}, {"stuName", "Bo"}}) << false
                                              << QStringList{"emitpraise(Bo)"} << QStringList{};
    QTest::newRow("201 praise empty command") << cw("201", {}) << false << QStringList{} << QStringList{};
    QTest::newRow("203 blackboard")
        << board << false
        << QStringList{"sendBlackboardImage(" + compact(QJsonDocument::fromJson(board).object()["data"].toObject()["command"].toObject()) + ")"}
        << QStringList{};
    QTest::newRow("203 other function") << cw("203", {{"function", "pageTurn"}}) << false << QStringList{}
                                        << QStringList{};
    QTest::newRow("204 default page") << QByteArray(R"({"type":"204"})") << false
                                      << QStringList{"emitShowDefaultPage()"} << QStringList{};
    QTest::newRow("301 integers as text") << QByteArray(R"({"type":"301","status":"1","total":"60"})") << false
                                          << QStringList{"emitCountDown(1,60)"} << QStringList{};
    QTest::newRow("301 integers") << QByteArray(R"({"type":"301","status":1,"total":60})") << false
                                  << QStringList{"emitCountDown(1,60)"} << QStringList{};
    QTest::newRow("302 break") << QByteArray(R"({"type":"302","status":0})") << false
                               << QStringList{"emitPauseOrContinue(0)"} << QStringList{};
    QTest::newRow("303 permission notice") << QByteArray(R"({"type":"303","status":"1"})") << false
                                           << QStringList{"emitProcessAuthorization(1)"} << QStringList{};
    QTest::newRow("1002 answering") << answer << false << QStringList{"emitAnswerStatus(" + QString(answer) + ")"}
                                    << QStringList{};
    QTest::newRow("not subscribed") << QByteArray(R"({"type":"130","msg":"hi","name":"T"})") << false
                                    << QStringList{} << QStringList{};
    QTest::newRow("topic doodlingStatus") << QByteArray(R"({"doodlingStatus":1})") << true << QStringList{}
                                          << QStringList{"drawAuth:1", "writeToCourse:1"};
    QTest::newRow("topic doodlingStatus text") << QByteArray(R"({"doodlingStatus":"1"})") << true << QStringList{}
                                               << QStringList{"toolDisabled", "drawAuth:0", "writeToCourse:0"};
    QTest::newRow("topic coursewareInfo") << QByteArray(R"({"coursewareInfo":{"coursewareId":"c3","pageId":"1"}})")
                                          << true
                                          << QStringList{R"(sendCurCoursewareInfo({"coursewareId":"c3","pageId":"1"},true))"}
                                          << QStringList{};
}

void TestClassroomIrc::noticesReachTheirSignals()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, topic);
    QFETCH(QStringList, signals_);
    QFETCH(QStringList, hooks);
    m_log->take();
    g_hooks.clear();
    QVERIFY(teacherSends(body, topic));
    QCOMPARE(takeWithoutMarkers(), signals_);
    QCOMPARE(g_hooks, hooks);
}

void TestClassroomIrc::coursewareInfoNoticeOnlyForCoursewareOfType2()
{
    g_coursewareType = 1;
    m_log->take();
    QVERIFY(teacherSends(R"({"coursewareId":"c2","pageId":"5","type":"105"})"));
    QCOMPARE(takeWithoutMarkers(), QStringList{});
    g_coursewareType = 2;
}

void TestClassroomIrc::drawingPermissionFollowsScribbleLink()
{

    IrcMessageManager *d = IrcMessageManager::instance();
    d->setGraphicsEnable(false);
    g_hooks.clear();
    QVERIFY(teacherSends(R"({"doodlingStatus":1})", true));
    QCOMPARE(g_hooks, (QStringList{"drawAuth:1", "writeToCourse:1"}));  // tools stay disabled
    g_hooks.clear();
    d->setGraphicsEnable(true);
    QCOMPARE(g_hooks, QStringList{"toolAble"});
    g_hooks.clear();
    QVERIFY(teacherSends(R"({"type":"101","status":1})"));
    QCOMPARE(g_hooks, (QStringList{"toolAble", "drawAuth:1", "writeToCourse:1"}));
    g_hooks.clear();
    d->setGraphicsEnable(false);
    QCOMPARE(g_hooks, QStringList{"toolDisabled"});
}

void TestClassroomIrc::lessonControlFromOthersIsDropped()
{
    RecordingReceiver chat;
    TeacherIRCManager::instance()->subscribeMsg("130", &chat);
    IrcConnection other, fakeTeacher;
    other.open(peer(m_server.port(), "s_5_1001_9999_2"));
    fakeTeacher.open(peer(m_server.port(), "t_5_1001_66"));  // not this lesson's teacher id
    QVERIFY(zortest::waitUntil([&] { return other.isUp() && fakeTeacher.isUp(); }));

    m_log->take();
    g_hooks.clear();
    QVERIFY(teacherSends(R"({"type":"100","status":2})", false, &other));
    QVERIFY(teacherSends(R"({"type":"302","status":0})", false, &fakeTeacher));
    QVERIFY(teacherSends(R"({"doodlingStatus":1})", true, &other));
    QVERIFY(teacherSends(R"({"type":"130","msg":"hello","name":"Bo"})", false, &other));
    QCOMPARE(takeWithoutMarkers(), QStringList{});
    QCOMPARE(g_hooks, QStringList{});
    QCOMPARE(chat.msgs().size(), 1);  // chat stays open to every member
    QCOMPARE(chat.msgs().first().a, QString("s_5_1001_9999_2"));

    other.close();
    fakeTeacher.close();
}

void TestClassroomIrc::longNoticeArrivesWhole()
{
    QJsonObject o{{"type", "1002"}, {"status", "beginAnswer"}, {"options", QJsonArray()}};
    QString pad;
    while (compact(o).toUtf8().size() < 2000) {
        pad += QChar(u'a' + pad.size() % 26);
        o["stuAnswer"] = pad;
    }
    const QByteArray body = compact(o).toUtf8();
    QCOMPARE(body.size(), 2000);
    QSignalSpy answers(IrcMessageManager::instance(), &IrcMessageManager::emitAnswerStatus);
    QCOMPARE(m_teacher.sendBody("PRIVMSG", kRoom, body), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return !answers.isEmpty(); }));
    QCOMPARE(answers.first().first().toJsonObject(), o);
    QVERIFY(m_teacher.isUp());
}

void TestClassroomIrc::onlyTheExactTeacherNickSteers_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("kind");  // notice, framed, topic, private
    QTest::addColumn<bool>("steers");
    const QList<QPair<QString, bool>> nicks{
        {kTeacher, true},           {"wt_5_1001_77", true},   {"t_9", false},
        {"t_5_1001", false},        {"t_5_1001_7", false},    {"t_5_1001_778", false},
        {"t_5_1002_77", false},     {"t_5_1001_77_1", false}, {"t__1001_77", false},
        {"wt_5_1001_77_x", false},  {"s_5_1001_77", false},
    };
    for (const auto &n : nicks)
        for (const char *kind : {"notice", "framed", "topic"})
            QTest::newRow(qPrintable(n.first + " " + kind)) << n.first << QString(kind) << n.second;
    QTest::newRow("teacher privately") << kTeacher << "private" << false;
    QTest::newRow("teacher privately, framed") << kTeacher << "private framed" << false;
}

void TestClassroomIrc::onlyTheExactTeacherNickSteers()
{
    QFETCH(QString, nick);
    QFETCH(QString, kind);
    QFETCH(bool, steers);
    IrcConnection *from = peerNamed(nick);
    QVERIFY(from);
    // A pause notice (or, as a topic, a drawing permission) from this nick.
    QByteArray body = R"({"type":"302","status":0})";
    if (kind.contains("framed"))
        body = compact(QJsonObject{{"type", "302"}, {"status", 0}, {"pad", QString(1500, 'p')}}).toUtf8();
    if (kind == "topic")
        body = compact(QJsonObject{{"doodlingStatus", 1}, {"n", nick}}).toUtf8();
    const QString target = kind.startsWith("private") ? kStudentNick : kRoom;
    m_log->take();
    g_hooks.clear();
    QVERIFY(teacherSends(body, kind == "topic", from, target));
    if (kind == "topic") {
        QCOMPARE(g_hooks.contains("drawAuth:1"), steers);
        IrcMessageManager::instance()->processAuthorization(0);
    } else {
        QCOMPARE(takeWithoutMarkers(), steers ? QStringList{"emitPauseOrContinue(0)"} : QStringList{});
    }
}

void TestClassroomIrc::floodsLeaveTheLessonSteerable()
{
    TeacherIRCManager *s = TeacherIRCManager::instance();
    QVERIFY(s->isConnected());
    g_toasts.clear();
    m_teacherGot->clear();

    // A member floods fresh frame ids between the frames of a teacher's
    // framed notice: the notice still arrives whole.
    const QByteArray notice
        = compact(QJsonObject{{"type", "302"}, {"status", 0}, {"pad", QString(700, 'h')}}).toUtf8();
    const QList<QByteArray> frames = encodeBody(notice, 400, 0x51);
    QVERIFY(frames.size() >= 2);
    IrcConnection *flooder = peerNamed("s_5_1001_6666_1");
    QVERIFY(flooder);
    m_log->take();
    for (int i = 0; i < frames.size() - 1; ++i)
        QVERIFY(m_teacher.sendLine("PRIVMSG", {kRoom.toUtf8()}, frames.at(i)));
    for (quint32 id = 0; id < 300; ++id)
        QVERIFY(flooder->sendLine("PRIVMSG", {kRoom.toUtf8()}, encodeBody(QByteArray(600, 'f'), 300, id).first()));
    // 300 paced lines: the pacing timer runs late on a busy machine.
    QVERIFY(zortest::waitUntil([&] { return flooder->queuedLines() == 0; }, 30000));
    QSignalSpy framedPause(IrcMessageManager::instance(), &IrcMessageManager::emitPauseOrContinue);
    QVERIFY(m_teacher.sendLine("PRIVMSG", {kRoom.toUtf8()}, frames.last()));
    QVERIFY(zortest::waitUntil([&] { return !framedPause.isEmpty(); }));
    QCOMPARE(framedPause.first().first().toInt(), 0);

    // Thousands of joins by teacher-like nicks (nick changes are seen as a
    // quit and a join): a teacher notice sent meanwhile is handled at once,
    // the version notices stay few, presence stays bounded, no toast.
    constexpr int kPeers = 4, kChanges = 600;
    QSignalSpy joins(s, &IrcHandler::join);
    for (int p = 0; p < kPeers; ++p) {
        IrcConnection *c = peerNamed(QString("t_5_1001_9%1").arg(p));
        QVERIFY(c);
        for (int i = 0; i < kChanges; ++i)
            QVERIFY(c->sendLine("NICK", {QString("t_5_1001_%1x%2").arg(p).arg(i).toUtf8()}));
    }
    QTest::qWait(300);  // the flood is under way
    QVERIFY(joins.count() > 0);
    QSignalSpy pauses(IrcMessageManager::instance(), &IrcMessageManager::emitPauseOrContinue);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_teacher.sendBody("PRIVMSG", kRoom, R"({"type":"302","status":1})"), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return !pauses.isEmpty(); }, 5000));
    const qint64 handledMs = clock.elapsed();
    QVERIFY2(handledMs < 1000, qPrintable(QString::number(handledMs)));
    zortest::waitUntil([&] { return joins.count() >= kPeers * kChanges; }, 20000);
    QVERIFY2(joins.count() >= kPeers * kChanges, qPrintable(QString::number(joins.count())));
    QTest::qWait(1200);  // the last coalesced version notice
    const int versions = teacherBodiesOfType("10001").size();
    QVERIFY2(versions >= 1 && versions <= 40, qPrintable(QString::number(versions)));
    QVERIFY(IrcRoomInfo::instance()->onlineCount() <= IrcRoomInfo::kMaxPresence);
    QVERIFY(s->isConnected());
    QVERIFY2(g_toasts.isEmpty(), qPrintable(g_toasts.value(0).first));
    for (int p = 0; p < kPeers; ++p)
        m_peers.erase(QString("t_5_1001_9%1").arg(p));
    m_peers.erase("s_5_1001_6666_1");
}

void TestClassroomIrc::liveStatusIsTheLastLessonStatusAndReadingIsQuiet()
{
    IrcMessageManager *d = IrcMessageManager::instance();
    g_hooks.clear();
    // Sent without a marker, so that the class-start notice is the last one.
    QCOMPARE(m_teacher.sendBody("PRIVMSG", kRoom, R"({"type":"100","status":1})"), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return !g_hooks.isEmpty(); }));
    QCOMPARE(d->lastNoticeType(), QString("100"));
    QCOMPARE(g_hooks, QStringList{"record:1"});
    // Reading right after it sends no second report.
    QCOMPARE(d->getLiveStatus(), 1);
    QCOMPARE(d->getLiveStatus(), 1);
    QCOMPARE(g_hooks, QStringList{"record:1"});
    QVERIFY(teacherSends(R"({"type":"301","status":1,"total":30})"));
    QCOMPARE(d->getLiveStatus(), 1);
    QCOMPARE(d->getLiveStatus(), 1);
    QCOMPARE(g_hooks, QStringList{"record:1"});  // reading reports nothing
    // Other notices carry their own "status": the lesson status stays.
    QVERIFY(teacherSends(R"({"type":"302","status":0})"));
    QCOMPARE(d->getLiveStatus(), 1);
}

void TestClassroomIrc::classOverLeavesTwoSecondsAfterEvaluation()
{
    // The evaluation dialog is modal: model it by a nested loop.
    QElapsedTimer clock;
    qint64 evaluationClosedMs = -1, leftMs = -1;
    MessagingHooks::instance().showClassEvaluation = [&] {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        evaluationClosedMs = clock.elapsed();
    };
    MessagingHooks::instance().leaveRoom = [&](const QJsonObject &extra) {
        leftMs = clock.elapsed();
        g_hooks << "leave:" + compact(extra);
    };
    g_hooks.clear();
    clock.start();
    QCOMPARE(m_teacher.sendBody("PRIVMSG", kRoom, R"({"type":"100","status":2})"), IrcConnection::Sent);
    QVERIFY(zortest::waitUntil([&] { return leftMs >= 0; }, 5000));
    QVERIFY(evaluationClosedMs >= 300);
    QVERIFY2(leftMs - evaluationClosedMs >= 1950, qPrintable(QString::number(leftMs - evaluationClosedMs)));
    QCOMPARE(g_hooks, QStringList{R"(leave:{"evaluationUrl":""})"});
    QCOMPARE(IrcMessageManager::instance()->getLiveStatus(), 2);
    installHooks();
}

void TestClassroomIrc::serverRestartReconnectsAndReports()
{
    QSignalSpy status(TeacherIRCManager::instance(), &IrcHandler::connectStatus);
    QSignalSpy online(TeacherIRCManager::instance(), &TeacherIRCManager::onlineNumberChanged);
    g_toasts.clear();
    m_teacherGot->clear();
    m_server.stop();
    QVERIFY(zortest::waitUntil([&] { return status.count() == 1; }));
    QCOMPARE(status.at(0).at(0).toBool(), false);
    QCOMPARE(online.last().first().toInt(), 0);
    QCOMPARE(g_toasts.value(0), qMakePair(QStringLiteral("聊天服务断开"), int(MessagingHooks::TipError)));
    QVERIFY(m_server.start());
    QVERIFY(zortest::waitUntil([&] { return status.count() == 2; }, 10000));
    QCOMPARE(status.at(1).at(0).toBool(), true);
    QCOMPARE(g_toasts.value(1), qMakePair(QStringLiteral("聊天服务连接成功"), int(MessagingHooks::TipSuccess)));
    QVERIFY(zortest::waitUntil([&] { return m_teacher.isUp(); }, 10000));
    // The version notice follows the new connection; the teacher may have
    // come back after it, so it is checked through the dispatch path instead.
    QVERIFY(teacherSends(R"({"type":"204"})"));
}

void TestClassroomIrc::logoutShowsBreakToastAndTracksIt()
{
    g_toasts.clear();
    g_track.clear();
    QCOMPARE(TeacherIRCManager::instance()->logout(), 0);
    QCOMPARE(g_toasts, (QList<QPair<QString, int>>{{QStringLiteral("聊天服务断开"), int(MessagingHooks::TipError)}}));
    QCOMPARE(g_track, QStringList{"ircStatusKeyEvent|0|text=logout,err=logout"});
    QVERIFY(!TeacherIRCManager::instance()->isConnected());
    // Sending now fails and says so.
    g_toasts.clear();
    QVERIFY(TeacherIRCManager::instance()->sendNoticeToAllChannels(R"({"type":"130"})") != 0);
    QCOMPARE(g_toasts.value(0), qMakePair(QStringLiteral("聊天服务器断开"), int(MessagingHooks::TipWarning)));
}

void TestClassroomIrc::logInAgainTakesTheTopicSetEarlier()
{
    // The student's own topic (the teacher's values merged with its own) is
    // the room's topic when the classroom logs in again: it is taken, although
    // its setter is not the teacher.
    TeacherIRCManager *s = TeacherIRCManager::instance();
    QSignalSpy status(s, &IrcHandler::connectStatus);
    QSignalSpy topics(s, &IrcHandler::topic);
    s->connectIrcServer();
    QVERIFY(zortest::waitUntil([&] { return !status.isEmpty(); }));
    QVERIFY(status.last().first().toBool());
    m_teacherGot->clear();
    s->setTopic("doodlingStatus", 1);
    s->sendTopicToAllChannels();
    QByteArray sent;
    QVERIFY(zortest::waitUntil([&] {
        for (const auto &args : *m_teacherGot)
            if (args.at(0).toByteArray() == "TOPIC")
                sent = args.at(3).toByteArray();
        return !sent.isEmpty();
    }));
    QCOMPARE(s->logout(), 0);
    s->setTopic("doodlingStatus", QVariant());

    IrcMessageManager::instance()->setGraphicsEnable(false);
    g_hooks.clear();
    topics.clear();
    s->connectIrcServer();
    QVERIFY(zortest::waitUntil([&] { return !topics.isEmpty(); }));
    QCOMPARE(topics.first().first().toString().toUtf8(), sent);
    QCOMPARE(IrcRoomInfo::instance()->roomEntry(IrcRoomInfo::roomKeyOf(kRoom)).topic.value("doodlingStatus").toInt(), 1);
    QVERIFY(zortest::waitUntil([&] { return g_hooks.contains("drawAuth:1"); }));
}

QTEST_GUILESS_MAIN(TestClassroomIrc)
#include "tst_classroomirc.moc"
