// The soak lesson of the development service: its plan, the script it plays,
// when it restarts the servers, and the teacher holding its notices while the
// student is out of the room.

#include "ChatPeers.h"
#include "IrcConnection.h"
#include "NgircdFixture.h"
#include "SoakLesson.h"
#include "Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtTest>

using zor::dev::SoakPlan;

class TestSoakLesson : public QObject {
    Q_OBJECT
private slots:
    void planParsing_data();
    void planParsing();
    void scriptNumbersEveryNoticeAndStrokeAtItsRate();
    void teacherWipesAPageBeforeDrawingOnItAgain();
    void restartsAreSpreadOverThePlayingTime();
    void teacherHoldsNoticesUntilTheStudentIsBack();
};

void TestSoakLesson::planParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<int>("notices");
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("chat");
    QTest::addColumn<int>("media");
    QTest::newRow("minutes only") << "60" << true << 60.0 << 10 << 20 << 2 << 1;
    QTest::newRow("fraction") << "1.5" << true << 1.5 << 10 << 20 << 2 << 1;
    QTest::newRow("rates") << "3:5,40" << true << 3.0 << 5 << 40 << 2 << 1;
    QTest::newRow("restarts") << "3:10,20:1,1,0" << true << 3.0 << 10 << 20 << 1 << 0;
    QTest::newRow("zero minutes") << "0" << false << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("negative") << "-5" << false << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("words") << "an hour" << false << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("one rate") << "3:10" << false << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("two restarts") << "3:10,20:1,1" << false << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("too fast") << "3:1000,20" << false << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("extra part") << "3:10,20:1,1,1:x" << false << 0.0 << 0 << 0 << 0 << 0;
}

void TestSoakLesson::planParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    SoakPlan plan;
    QString error;
    QCOMPARE(SoakPlan::parse(text, &plan, &error), ok);
    if (!ok) {
        QVERIFY2(error.contains(text), qPrintable(error));
        return;
    }
    QTEST(plan.minutes, "minutes");
    QTEST(plan.noticesPerSecond, "notices");
    QTEST(plan.strokesPerSecond, "strokes");
    QTEST(plan.chatRestarts, "chat");
    QTEST(plan.mediaRestarts, "media");
}

void TestSoakLesson::scriptNumbersEveryNoticeAndStrokeAtItsRate()
{
    SoakPlan plan;
    plan.minutes = 1;
    const QJsonArray steps = zor::dev::soakScript(plan).value("steps").toArray();
    QSet<int> seqs;
    int strokes = 0, turns = 0, boardTurns = 0;
    QString topicPage;
    double lastAt = 0;
    QMap<QString, int> types;
    for (const QJsonValue &v : steps) {
        const QJsonObject step = v.toObject();
        const double at = step.value("at").toDouble();
        QVERIFY2(at >= lastAt, "steps out of time order");
        lastAt = at;
        if (step.value("notice").isObject()) {
            const QJsonObject n = step.value("notice").toObject();
            const QJsonObject command = n.value("data").toObject().value("command").toObject();
            if (command.value("function").toString() == QLatin1String("pageTurn")) {
                // The board turns to the page the topic names, at once.
                QCOMPARE(command.value("pageTurn").toObject().value("currentPage").toString(), topicPage);
                QCOMPARE(command.value("page").toInt(), topicPage.toInt());
                ++boardTurns;
            }
            if (n.contains("seq")) {
                const int seq = n.value("seq").toInt();
                QVERIFY2(!seqs.contains(seq), "a notice number repeats");
                seqs.insert(seq);
                ++types[n.value("type").toString()];
                QVERIFY(at >= zor::dev::kSoakLeadInMs && at < zor::dev::kSoakLeadInMs + 60000);
            }
        } else if (step.value("ink").isObject()) {
            QVERIFY2(!step.value("ink").toObject().contains("clear"), "a page wiped in the first round");
            QCOMPARE(step.value("ink").toObject().value("strokes").toArray().size(), 1);
            ++strokes;
        } else if (step.value("topic").toObject().contains("coursewareInfo")) {
            topicPage = step.value("topic").toObject().value("coursewareInfo").toObject().value("pageId").toString();
            ++turns;
        }
    }
    QCOMPARE(seqs.size(), 600);
    QCOMPARE(*std::min_element(seqs.begin(), seqs.end()), 1);
    QCOMPARE(*std::max_element(seqs.begin(), seqs.end()), 600);
    QCOMPARE(strokes, 1200);
    QCOMPARE(turns, 2);  // the first page, then one turn after 30 s
    QCOMPARE(boardTurns, 1);
    // Chat lines, countdowns and answering cards all take part.
    QCOMPARE(types.value("130"), 120);
    QCOMPARE(types.value("301"), 240);
    QCOMPARE(types.value("1002"), 240);
    const QJsonObject last = steps.last().toObject().value("notice").toObject();
    QCOMPARE(last.value("type").toString(), QStringLiteral("100"));
    QCOMPARE(last.value("status").toInt(), 2);
}

void TestSoakLesson::teacherWipesAPageBeforeDrawingOnItAgain()
{
    // Four minutes: seven page turns round three pages. The strokes a page
    // holds are only those since the teacher last came to it.
    SoakPlan plan;
    plan.minutes = 4;
    const QJsonArray steps = zor::dev::soakScript(plan).value("steps").toArray();
    QString shown;
    QMap<QString, int> kept;  // page -> strokes on it
    int clears = 0, most = 0, strokes = 0;
    for (const QJsonValue &v : steps) {
        const QJsonObject step = v.toObject();
        const QJsonObject info = step.value("topic").toObject().value("coursewareInfo").toObject();
        if (!info.isEmpty())
            shown = info.value("pageId").toString();
        const QJsonObject ink = step.value("ink").toObject();
        if (ink.isEmpty())
            continue;
        QCOMPARE(ink.value("pageId").toString(), shown);
        if (ink.value("clear").toBool()) {
            QVERIFY2(kept.value(shown) > 0, "a page wiped that was never drawn on");
            QVERIFY2(ink.value("strokes").toArray().isEmpty(), "a wipe that also draws");
            kept[shown] = 0;
            ++clears;
        } else {
            most = std::max(most, ++kept[shown]);
            ++strokes;
        }
    }
    QCOMPARE(strokes, 4 * 60 * plan.strokesPerSecond);
    QCOMPARE(clears, 7 - 2);  // every turn but the first two comes back to a drawn page
    QCOMPARE(most, plan.pageTurnSeconds * plan.strokesPerSecond);
}

void TestSoakLesson::restartsAreSpreadOverThePlayingTime()
{
    for (const QString &text : {QStringLiteral("60"), QStringLiteral("3:10,20:1,1,1"), QStringLiteral("1.5:10,20:1,1,1")}) {
        SoakPlan plan;
        QVERIFY(SoakPlan::parse(text, &plan, nullptr));
        const QList<zor::dev::SoakRestart> restarts = zor::dev::soakRestarts(plan);
        QCOMPARE(restarts.size(), plan.chatRestarts + plan.relayRestarts + plan.mediaRestarts);
        QMap<QString, int> per;
        for (int i = 0; i < restarts.size(); ++i) {
            ++per[restarts[i].server];
            QVERIFY(restarts[i].atMs > zor::dev::kSoakLeadInMs);
            // Each server is back, with time to spare, before the lesson ends.
            QVERIFY2(restarts[i].atMs + plan.downMs + 10000 < zor::dev::kSoakLeadInMs + plan.lengthMs(), qPrintable(text));
            if (i > 0)
                QVERIFY2(restarts[i].atMs - restarts[i - 1].atMs >= plan.downMs + 5000, qPrintable(text));
        }
        QCOMPARE(per.value("chat"), plan.chatRestarts);
        QCOMPARE(per.value("relay"), plan.relayRestarts);
        QCOMPARE(per.value("media"), plan.mediaRestarts);
    }
}

void TestSoakLesson::teacherHoldsNoticesUntilTheStudentIsBack()
{
    zortest::NgircdFixture server;
    QVERIFY(server.start());
    zor::dev::TeacherSimulator teacher;
    teacher.setHoldWhileStudentAway(true);
    auto notice = [](int at, int seq) {
        return QJsonObject{{"at", at}, {"notice", QJsonObject{{"type", "130"}, {"seq", seq}}}};
    };
    teacher.setScript(QJsonObject{{"startWhen", "now"},
                                  {"steps", QJsonArray{notice(0, 1), notice(0, 2), notice(1500, 3)}}});
    QList<int> sentByTeacher;
    connect(&teacher, &zor::dev::TeacherSimulator::noticeSent, this,
            [&](const QJsonObject &n) { sentByTeacher << n.value("seq").toInt(); });
    zor::dev::ChatLogin login;
    login.port = server.port();
    login.nick = "t_5_1_2";
    login.rooms = QStringList{QStringLiteral("#soak")};
    teacher.start(login);
    QVERIFY(zortest::waitUntil([&] { return teacher.heldSteps() == 2; }, 5000));
    QVERIFY(sentByTeacher.isEmpty());

    zor::irc::IrcConnection student;
    QList<int> received;
    connect(&student, &zor::irc::IrcConnection::bodyReceived, this,
            [&](const QByteArray &command, const QString &, const QString &, const QByteArray &body) {
                if (command == "PRIVMSG")
                    received << QJsonDocument::fromJson(body).object().value("seq").toInt();
            });
    zor::irc::IrcConnection::Options o;
    o.host = server.host();
    o.port = server.port();
    o.nick = "s_5_1_3_1";
    o.channels = QStringList{QStringLiteral("#soak")};
    student.open(o);
    QVERIFY(zortest::waitUntil([&] { return received.size() == 3; }, 8000));
    QCOMPARE(received, (QList<int>{1, 2, 3}));
    QCOMPARE(sentByTeacher, (QList<int>{1, 2, 3}));
    QCOMPARE(teacher.heldSteps(), 0);
    teacher.stop();
    student.close();
}

QTEST_GUILESS_MAIN(TestSoakLesson)
#include "tst_soaklesson.moc"
