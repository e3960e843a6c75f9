// The scribble worker against the development service's relay, both real:
// packets between two workers of one lesson, page replays framed by 103 and
// 104, logins refused and kicked out, reconnection after the relay comes
// back, hostile streams, and the classroom's end closing the link before the
// leave message goes out.

#include "DevService.h"
#include "InkRelay.h"
#include "InkRelayTestWorker.h"
#include "InkWire.h"
#include "SingleApp.h"
#include "TestEnv.h"
#include "Wait.h"
#include "ZorIpcClient.h"

#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using InkRelaySdk::InkRelay;
using zortest::waitUntil;

namespace {

constexpr char kPlan[] = "1001";  // the development service's lesson
constexpr char kStudent[] = "3001";
constexpr char kTeacher[] = "2001";

using Worker = zortest::TestWorker;

InkRelay::BaseInfo baseInfo(const QString &user, const QString &secret, const QString &plan = kPlan)
{
    return zortest::relayLogin(user, secret, plan, kTeacher);
}

PacketContent packet(const QByteArray &page, qint32 msgId, const QByteArray &payload = "p")
{
    PacketContent p;
    p.actionType = 4;
    p.msgId = msgId;
    p.graphicId = 100 + msgId;
    p.timestamp = 1700000000000LL + msgId;
    p.coursewareId = "cw";
    p.pageId = page;
    p.userId = "claimed-by-client";
    p.payload = payload;
    return p;
}

// The relay's part of the service log, as "event user" lines.
QStringList relayEvents(const zor::dev::DevService &service)
{
    QStringList out;
    for (const QJsonObject &e : service.requestLog())
        if (e.value("channel").toString() == "inkrelay")
            out << e.value("event").toString() + ' ' + e.value("user").toString();
    return out;
}

constexpr char kChildRole[] = "--leaving-classroom";

// The classroom's end in a process of its own (it ends the process): the
// worker logs in, then the room is left.
int runLeavingChild(int argc, char **argv)
{
    SingleApp app(argc, argv);
    ZorIpcClient::instance()->connectToServer(QString::fromLocal8Bit(argv[2]));
    InkRelay *worker = InkRelay::instance();
    QObject::connect(worker, &InkRelay::connectedState, &app, [&app](int state) {
        if (state == 1)
            app.leaveRoom(QJsonObject{});
    });
    InkRelay::BaseInfo info = baseInfo(kStudent, QString::fromLocal8Bit(argv[3]));
    worker->startTcpWorker(info);
    worker->startTcpServer();
    QTimer::singleShot(15000, &app, [] { std::exit(4); });
    app.exec();
    return 3;  // not reached: leaving ends the process
}

}  // namespace

class TestInkRelay : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<zor::dev::DevService> m_service;
    QString m_secret;

    bool startService(bool soak = false)
    {
        zor::dev::Options o;
        if (soak)
            o.soak = zor::dev::SoakPlan();
        o.stateDir = m_dir->path() + "/state";
        o.appDir = m_dir->path() + "/app";
        o.ipcName = QStringLiteral("zor_inkrelay_test_%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(o.appDir);
        m_service = std::make_unique<zor::dev::DevService>(o);
        QString error;
        if (!m_service->start(&error)) {
            qWarning() << error;
            return false;
        }
        m_secret = QSettings(m_dir->path() + "/config.ini", QSettings::IniFormat)
                       .value("inkrelay/signSecret").toString();
        return true;
    }

    quint16 relayPort() const
    {
        return quint16(QSettings(m_home->home() + "/zor_kx_student/setting.ini", QSettings::IniFormat)
                           .value("inkrelay/port").toUInt());
    }

    // One teacher pen stroke on page `page` of "cw": start, move and end,
    // three messages.
    void teacherStroke(const char *page, double y)
    {
        emit m_service->teacherStep(QJsonObject{
            {"ink", QJsonObject{{"coursewareId", "cw"}, {"pageId", page},
                                {"strokes", QJsonArray{QJsonArray{QJsonArray{10, y}, QJsonArray{20, y},
                                                                  QJsonArray{30, y}}}}}}});
    }

    // What a worker got of the teacher, live and replayed, as sorted
    // "page:msgId" texts (a packet given twice shows twice).
    static QStringList teacherPackets(const Worker &w)
    {
        QStringList got;
        auto add = [&got](const PacketContent &p) {
            if (p.userId == kTeacher && p.actionType != 103 && p.actionType != 104)
                got << QString::fromUtf8(p.pageId) + ':' + QString::number(p.msgId);
        };
        for (int i = 0; i < w.live.size(); ++i)
            add(w.livePacket(i));
        for (int i = 0; i < w.replays.size(); ++i)
            add(w.replayPacket(i));
        got.sort();
        return got;
    }

    bool login(Worker &w, const QString &user)
    {
        InkRelay::BaseInfo info = baseInfo(user, m_secret);
        w.startTcpWorker(info);
        w.startTcpServer();
        return waitUntil([&] { return w.lastState() == 1; }, 10000);
    }

private slots:
    void initTestCase()
    {
        qputenv("ZOR_DEVSERVICE_CHAT", "0");
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(m_home->isValid());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(startService());
    }

    void cleanup()
    {
        m_service.reset();
        m_dir.reset();
    }

    // The service writes where the worker looks, and a secret of the
    // expected form where the classroom reads it.
    void serviceWritesAddressAndSecret()
    {
        QVERIFY(relayPort() != 0);
        QCOMPARE(m_secret.size(), inkwire::kSignSecretLength);
        // A second service against the same installation keeps the secret.
        const QString first = m_secret;
        m_service.reset();
        QVERIFY(startService());
        QCOMPARE(m_secret, first);
    }

    void packetsGoBothWaysWithEcho()
    {
        Worker teacher, student;
        QVERIFY(login(teacher, kTeacher));
        // Posted before the link is up: sent once the login is accepted.
        InkRelay::BaseInfo info = baseInfo(kStudent, m_secret);
        student.startTcpWorker(info);
        student.onPostMessage(packet("1", 1, QByteArray("\x00\xff", 2)));
        student.startTcpServer();
        QVERIFY(waitUntil([&] { return teacher.live.size() == 1 && student.live.size() == 1; }));
        const PacketContent got = teacher.livePacket(0);
        const PacketContent sent = packet("1", 1, QByteArray("\x00\xff", 2));
        QCOMPARE(got.actionType, sent.actionType);
        QCOMPARE(got.msgId, sent.msgId);
        QCOMPARE(got.graphicId, sent.graphicId);
        QCOMPARE(got.timestamp, sent.timestamp);
        QCOMPARE(got.head3, sent.head3);
        QCOMPARE(got.coursewareId, sent.coursewareId);
        QCOMPARE(got.pageId, sent.pageId);
        QCOMPARE(got.payload, sent.payload);
        // The author is who logged in, not what the packet says.
        QCOMPARE(got.userId, QByteArray(kStudent));
        QCOMPARE(student.livePacket(0).userId, QByteArray(kStudent));

        teacher.onPostMessage(packet("1", 1, "t"));
        QVERIFY(waitUntil([&] { return teacher.live.size() == 2 && student.live.size() == 2; }));
        QCOMPARE(student.livePacket(1).userId, QByteArray(kTeacher));
        QCOMPARE(student.livePacket(1).payload, QByteArray("t"));
        QVERIFY(teacher.replays.isEmpty() && student.replays.isEmpty());
    }

    void replaysAreFramedAndCarryTheType()
    {
        Worker teacher, student;
        QVERIFY(login(teacher, kTeacher));
        QVERIFY(login(student, kStudent));
        for (int i = 1; i <= 3; ++i)
            student.onPostMessage(packet("1", i));
        student.onPostMessage(packet("2", 1));
        QVERIFY(waitUntil([&] { return teacher.live.size() == 4; }));
        teacher.onPostMessage(packet("1", 1));
        // Everything stored: the teacher's own echo came last.
        QVERIFY(waitUntil([&] { return teacher.live.size() == 5; }));

        // The whole page, for the notes (type 1): markers around the page's
        // packets in arrival order, every one with the request's type.
        student.reqReplayScribbleData(1, kPlan, "cw", "1");
        QVERIFY(waitUntil([&] { return student.replays.size() == 6; }));
        QCOMPARE(student.replayPacket(0).actionType, qint16(103));
        QCOMPARE(student.replayPacket(0).coursewareId, QByteArray("cw"));
        QCOMPARE(student.replayPacket(0).pageId, QByteArray("1"));
        QList<QByteArray> authors;
        for (int i = 1; i <= 4; ++i)
            authors << student.replayPacket(i).userId + ':' + QByteArray::number(student.replayPacket(i).msgId);
        QCOMPARE(authors, (QList<QByteArray>{"3001:1", "3001:2", "3001:3", "2001:1"}));
        QCOMPARE(student.replayPacket(5).actionType, qint16(104));
        QCOMPARE(student.replayPacket(5).pageId, QByteArray("1"));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(student.replayType(i), 1);

        // From a message id on (the page manager, type 0): the others'
        // packets after it; the asker's own are not sent back. (Asked by a
        // worker that joined late: it has not seen them live.)
        Worker late;
        QVERIFY(login(late, "3002"));
        late.reqReplayRemoteScribbleData("cw", "1", 1);
        QVERIFY(waitUntil([&] { return late.replays.size() == 4; }));
        QCOMPARE(late.replayPacket(0).actionType, qint16(103));
        QCOMPARE(late.replayPacket(1).msgId, 2);
        QCOMPARE(late.replayPacket(2).msgId, 3);
        QCOMPARE(late.replayPacket(3).actionType, qint16(104));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(late.replayType(i), 0);
        // What a worker already delivered live is in the classroom's page
        // store: a type-0 replay does not give the others' packets again
        // (type 1, the notes above, has the whole page). Its own come back:
        // the page store tells them apart itself.
        teacher.reqReplayScribbleData(0, kPlan, "cw", "1");
        QVERIFY(waitUntil([&] { return teacher.replays.size() == 3; }));
        QTest::qWait(100);
        QCOMPARE(teacher.replays.size(), 3);
        QCOMPARE(teacher.replayPacket(0).actionType, qint16(103));
        QCOMPARE(teacher.replayPacket(1).userId, QByteArray(kTeacher));
        QCOMPARE(teacher.replayPacket(2).actionType, qint16(104));

        // A page nobody drew on: only the markers.
        student.replays.clear();
        student.reqReplayScribbleData(0, kPlan, "cw", "9");
        QVERIFY(waitUntil([&] { return student.replays.size() == 2; }));
        QTest::qWait(100);
        QCOMPARE(student.replays.size(), 2);
        QCOMPARE(student.replayPacket(0).actionType, qint16(103));
        QCOMPARE(student.replayPacket(1).actionType, qint16(104));
    }

    void secondLoginKicksTheFirst()
    {
        Worker first, second, teacher;
        QVERIFY(login(first, kStudent));
        QVERIFY(login(teacher, kTeacher));
        QVERIFY(login(second, kStudent));
        QVERIFY(waitUntil([&] { return first.kicks.size() == 1; }));
        // The kicked worker stays down: no reconnection that would kick back.
        const int statesBefore = first.states.size();
        QTest::qWait(1500);
        QCOMPARE(first.states.size(), statesBefore);
        QCOMPARE(second.lastState(), 1);
        QVERIFY(second.kicks.isEmpty());
        QVERIFY(relayEvents(*m_service).contains(QString("kicked out ") + kStudent));
        // The room goes on with the newer link only.
        teacher.onPostMessage(packet("1", 1));
        QVERIFY(waitUntil([&] { return second.live.size() == 1; }));
        QTest::qWait(100);
        QVERIFY(first.live.isEmpty());
    }

    void refusedLogins_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("planUser");
        QTest::addColumn<bool>("wrongSecret");
        QTest::addColumn<QString>("event");
        QTest::newRow("signed with another secret") << kPlan << QString() << true << "refused: bad signature";
        QTest::newRow("another lesson") << "1002" << QString() << false << "refused: no such lesson";
        QTest::newRow("plan and user do not match")
            << kPlan << QString("10013002") << false << "refused: malformed login";
    }

    void refusedLogins()
    {
        QFETCH(QString, plan);
        QFETCH(QString, planUser);
        QFETCH(bool, wrongSecret);
        QFETCH(QString, event);
        Worker w;
        InkRelay::BaseInfo info = baseInfo(kStudent, wrongSecret ? "ABCDEFGHIJKLMNO" : m_secret, plan);
        if (!planUser.isEmpty())
            info.planUserId = planUser;
        w.startTcpWorker(info);
        w.startTcpServer();
        QVERIFY(waitUntil([&] { return !w.states.isEmpty(); }, 10000));
        QCOMPARE(w.lastState(), 2);
        QVERIFY(waitUntil([&] { return relayEvents(*m_service).contains(event + ' ' + kStudent); }));
        QVERIFY(!relayEvents(*m_service).contains(QString("login ") + kStudent));
    }

    // The relay goes away and comes back on another port: the worker
    // reports the loss once and logs in again by itself.
    void reconnectsWhenTheRelayComesBack()
    {
        Worker w;
        QVERIFY(login(w, kStudent));
        m_service.reset();
        QVERIFY(waitUntil([&] { return w.lastState() == 0; }));
        QTest::qWait(600);  // a few failed attempts
        QCOMPARE(w.states.size(), 2);  // 1, then one 0
        QVERIFY(startService());
        QVERIFY(waitUntil([&] { return w.lastState() == 1; }, 15000));
        w.onPostMessage(packet("1", 1));
        QVERIFY(waitUntil([&] { return w.live.size() == 1; }));
    }

    // The relay restarts (keeping its pages) while the teacher draws: once
    // back, the worker asks for what was drawn on its page meanwhile, and
    // every teacher packet reaches the student exactly once.
    void catchesUpAfterTheRelayRestarts()
    {
        m_service.reset();
        QVERIFY(startService(true));
        Worker student;
        QVERIFY(login(student, kStudent));
        auto stroke = [this](double y) {
            emit m_service->teacherStep(QJsonObject{
                {"ink", QJsonObject{{"coursewareId", "cw"}, {"pageId", "1"},
                                    {"strokes", QJsonArray{QJsonArray{QJsonArray{10, y}, QJsonArray{20, y},
                                                                      QJsonArray{30, y}}}}}}});
        };
        auto teacherIds = [&student] {
            QList<qint32> ids;
            for (int i = 0; i < student.live.size(); ++i)
                if (student.livePacket(i).userId == kTeacher)
                    ids << student.livePacket(i).msgId;
            for (int i = 0; i < student.replays.size(); ++i)
                if (student.replayPacket(i).userId == kTeacher)
                    ids << student.replayPacket(i).msgId;
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        stroke(10);  // start, move, end: messages 1 to 3
        QVERIFY(waitUntil([&] { return student.live.size() == 3; }));

        m_service->restartServer("relay");
        QVERIFY(waitUntil([&] { return student.lastState() == 0; }));
        stroke(20);  // kept by the relay, heard by nobody
        QVERIFY(waitUntil([&] { return student.lastState() == 1; }, 15000));
        QVERIFY(waitUntil([&] { return teacherIds().size() >= 6; }));
        QTest::qWait(200);
        QCOMPARE(teacherIds(), (QList<qint32>{1, 2, 3, 4, 5, 6}));
        // They came as a replay of the page manager's type, framed.
        QCOMPARE(student.replayPacket(0).actionType, qint16(103));
        QCOMPARE(student.replayType(0), 0);
        QCOMPARE(student.replayPacket(student.replays.size() - 1).actionType, qint16(104));

        // A second restart asks from message 6 on: nothing is given twice.
        m_service->restartServer("relay");
        QVERIFY(waitUntil([&] { return student.lastState() == 0; }));
        QVERIFY(waitUntil([&] { return student.lastState() == 1; }, 15000));
        QVERIFY(waitUntil([&] { return student.replays.size() == 7; }));  // 103, 3 packets, 104, 103, 104
        stroke(30);
        QVERIFY(waitUntil([&] { return teacherIds().size() == 9; }));
        QTest::qWait(200);
        QCOMPARE(teacherIds(), (QList<qint32>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    // The teacher turns to a new page around a relay restart and draws
    // there while the link is down (and, in one row, goes on drawing on the
    // old page too). The classroom tells the worker each page it turns to
    // and asks for the page, as the board does; once the link is back,
    // every teacher packet of both pages reaches the student exactly once.
    void catchesUpThePageTurnedToAcrossARestart_data()
    {
        QTest::addColumn<bool>("turnWhileDown");
        QTest::addColumn<bool>("alsoOnOldPage");
        QTest::newRow("turned just before the link went down") << false << false;
        QTest::newRow("turned while the link was down") << true << false;
        QTest::newRow("drawing went on on the old page too") << false << true;
    }

    void catchesUpThePageTurnedToAcrossARestart()
    {
        QFETCH(bool, turnWhileDown);
        QFETCH(bool, alsoOnOldPage);
        m_service.reset();
        QVERIFY(startService(true));
        Worker student;
        QVERIFY(login(student, kStudent));
        auto stroke = [this](const char *page, double y) { teacherStroke(page, y); };
        auto received = [&student] { return teacherPackets(student); };
        auto replayEnds = [&student] {
            int n = 0;
            for (int i = 0; i < student.replays.size(); ++i)
                n += student.replayPacket(i).actionType == 104;
            return n;
        };
        // The board's turn: the page to the worker, then the page's packets.
        auto turnTo = [&student](const char *page) {
            student.postCourseIdAndPageId("cw", page);
            student.reqReplayScribbleData(0, kPlan, "cw", page);
        };

        turnTo("1");
        QVERIFY(waitUntil([&] { return replayEnds() == 1; }));
        stroke("1", 10);
        QVERIFY(waitUntil([&] { return received().size() == 3; }));
        if (!turnWhileDown) {
            turnTo("2");  // answered before the relay goes: nothing on it yet
            QVERIFY(waitUntil([&] { return replayEnds() == 2; }));
        }

        m_service->restartServer("relay");
        QVERIFY(waitUntil([&] { return student.lastState() == 0; }));
        if (turnWhileDown)
            turnTo("2");
        stroke("2", 20);  // kept by the relay, heard by nobody
        if (alsoOnOldPage)
            stroke("1", 30);
        QVERIFY(waitUntil([&] { return student.lastState() == 1; }, 15000));
        QStringList expected{"1:1", "1:2", "1:3", "2:1", "2:2", "2:3"};
        if (alsoOnOldPage)
            expected << "1:4" << "1:5" << "1:6";
        expected.sort();
        QVERIFY2(waitUntil([&] { return received().size() >= expected.size(); }),
                 qPrintable(received().join(' ')));
        // Drawing goes on live on the new page.
        stroke("2", 40);
        expected << "2:4" << "2:5" << "2:6";
        expected.sort();
        QVERIFY2(waitUntil([&] { return received().size() >= expected.size(); }),
                 qPrintable(received().join(' ')));
        QTest::qWait(300);
        QCOMPARE(received(), expected);
    }

    // The teacher goes back to a page drawn on before while the link is
    // down, and the board does not follow (the turn has not reached it):
    // the page's first live packet after the link is back shows the gap,
    // and what was drawn meanwhile comes once; the board's later turn there
    // gives nothing twice.
    void catchesUpAPageTheBoardDidNotTurnTo()
    {
        m_service.reset();
        QVERIFY(startService(true));
        Worker student;
        QVERIFY(login(student, kStudent));
        auto stroke = [this](const char *page, double y) { teacherStroke(page, y); };
        auto received = [&student] { return teacherPackets(student); };
        student.postCourseIdAndPageId("cw", "1");
        stroke("2", 5);
        stroke("1", 10);
        QVERIFY(waitUntil([&] { return received().size() == 6; }));

        m_service->restartServer("relay");
        QVERIFY(waitUntil([&] { return student.lastState() == 0; }));
        stroke("2", 20);  // messages 4 to 6 of page 2, heard by nobody
        QVERIFY(waitUntil([&] { return student.lastState() == 1; }, 15000));
        stroke("2", 30);  // 7 to 9, live
        const QStringList expected{"1:1", "1:2", "1:3", "2:1", "2:2", "2:3", "2:4",
                                   "2:5", "2:6", "2:7", "2:8", "2:9"};
        QVERIFY2(waitUntil([&] { return received().size() >= expected.size(); }),
                 qPrintable(received().join(' ')));
        // The board turns there at last and asks for the whole page.
        student.postCourseIdAndPageId("cw", "2");
        const int before = student.replays.size();
        student.reqReplayScribbleData(0, kPlan, "cw", "2");
        QVERIFY(waitUntil([&] { return student.replays.size() >= before + 2; }));
        QTest::qWait(300);
        QCOMPARE(received(), expected);
    }

    void hostileStreamsAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("event");
        QByteArray huge(4, '\0');
        qToBigEndian(quint32(64 * 1024 * 1024), huge.data());
        QTest::newRow("64 MiB length") << huge << "bad frame: frame length 67108864 out of range";
        inkwire::Frame p;
        p.type = inkwire::FrameType::Packet;
        QTest::newRow("packet before login") << inkwire::encodeFrame(p) << "frame before login";
        QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x02\x42\x42", 6) << "bad frame: malformed frame";
    }

    void hostileStreamsAreCutOff()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, event);
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, relayPort());
        QVERIFY(raw.waitForConnected(5000));
        raw.write(bytes);
        QVERIFY(waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(relayEvents(*m_service).contains(event + ' '));
    }

    // SingleApp::leaveRoom: the link is closed (the relay sees it) and the
    // worker's stop is written before the leave message goes out.
    void leavingStopsTheWorkerFirst()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {kChildRole, m_service->ipcName(), m_secret});
        QVERIFY(child.waitForStarted(5000));
        const bool ended = waitUntil([&] { return child.state() == QProcess::NotRunning; }, 20000);
        if (!ended) {
            child.kill();
            child.waitForFinished(2000);
        }
        const QByteArray out = child.readAll();
        QVERIFY2(ended, out.constData());
        QCOMPARE(child.exitCode(), 0);
        const int stopAt = out.indexOf("worker stopped");
        const int leaveAt = out.indexOf("Exit from top setting");
        QVERIFY2(stopAt >= 0 && leaveAt > stopAt, out.constData());
        QVERIFY(waitUntil([&] {
            return !m_service->controlMessages().isEmpty()
                   && relayEvents(*m_service).contains(QString("closed ") + kStudent);
        }));
        QCOMPARE(m_service->controlMessages().last().value("type").toString(), QString("leaveRoom"));
        QCOMPARE(relayEvents(*m_service), (QStringList{QString("login ") + kStudent, QString("closed ") + kStudent}));
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], kChildRole) == 0)
        return runLeavingChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestInkRelay tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_inkrelay.moc"
