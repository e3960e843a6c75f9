// The class status report "1001" over a real ngircd: the teacher switches it
// on and off with "1000", each statistics object then reaches the teacher's
// room as one report.
#include "InfoInClass.h"
#include "IrcTestPeers.h"
#include "MessagingHooks.h"
#include "NgircdFixture.h"
#include "TeacherIRCManager.h"
#include "TestEnv.h"
#include "TestLessonRecord.h"
#include "Utils.h"
#include "Wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace zor::irc;

namespace {
const QString kRoom = QStringLiteral("#c_1001");
const QString kPassword = QStringLiteral("pw-report-3");
const QString kTeacher = QStringLiteral("t_5_1001_77");

void setVersion(const QString &v)
{
    QSettings ini(Utils::configIniPath(), QSettings::IniFormat);
    ini.setValue("version/ver", v);
}

QJsonObject statistics(int down, int up, double cpu)
{
    return QJsonObject{{"rxVideoKBitRate", down}, {"txVideoKBitRate", up}, {"cpuTotalUsage", cpu}};
}
}  // namespace

class TstTopbarIrc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void reportsGoToTheRoomOnlyWhileTheTeacherAsks();

private:
    // The "1001" bodies the teacher has received so far.
    QList<QJsonObject> reports() const;
    bool teacherSays(const QByteArray &status, bool on);

    std::unique_ptr<zortest::TempHome> m_home;
    zortest::NgircdFixture m_server;
    IrcConnection m_teacher;
    std::unique_ptr<QSignalSpy> m_teacherGot;
};

void TstTopbarIrc::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    m_server.setPassword(kPassword);
    QVERIFY(m_server.start());
    writeIrcSettings(m_server.port());
    MessagingHooks &h = MessagingHooks::instance();
    h.lessonRecord = [] { return testLessonRecord(kPassword, kRoom); };
    h.installedVersion = [] { return QStringLiteral("1.6.7.0"); };

    m_teacherGot = std::make_unique<QSignalSpy>(&m_teacher, &IrcConnection::bodyReceived);
    m_teacher.open(testPeerOptions(m_server.port(), kTeacher, kPassword, kRoom));
    QVERIFY(zortest::waitUntil([&] { return m_teacher.isUp(); }));

    // The panel subscribes to "1000" on the lesson's session when it is made.
    InfoInClass::instance();
    QSignalSpy status(TeacherIRCManager::instance(), &IrcHandler::connectStatus);
    TeacherIRCManager::instance()->connectIrcServer();
    QVERIFY(zortest::waitUntil([&] { return !status.isEmpty(); }));
    QVERIFY(status.first().first().toBool());
}

void TstTopbarIrc::cleanupTestCase()
{
    TeacherIRCManager::instance()->disconnectServer();
    m_teacher.close();
    m_server.stop();
}

QList<QJsonObject> TstTopbarIrc::reports() const
{
    QList<QJsonObject> out;
    for (const auto &args : *m_teacherGot) {
        const QJsonObject o = QJsonDocument::fromJson(args.at(3).toByteArray()).object();
        if (args.at(0).toByteArray() == "PRIVMSG" && o.value("type").toString() == "1001")
            out << o;
    }
    return out;
}

bool TstTopbarIrc::teacherSays(const QByteArray &status, bool on)
{
    const QByteArray body = R"({"status":")" + status + R"(","type":"1000"})";
    if (m_teacher.sendBody("PRIVMSG", kRoom, body) != IrcConnection::Sent)
        return false;
    return zortest::waitUntil([&] { return InfoInClass::instance()->reportOn() == on; });
}

void TstTopbarIrc::reportsGoToTheRoomOnlyWhileTheTeacherAsks()
{
    InfoInClass *panel = InfoInClass::instance();
    int rtcStatus = 1;
    panel->lastRtcStatus = [&rtcStatus] { return rtcStatus; };

    // Before the teacher asks: nothing.
    panel->slot_setRTCStatusData(statistics(1, 1, 1));
    QVERIFY(teacherSays("start", true));
    setVersion("3.1.0");
    panel->slot_setRTCStatusData(statistics(300, 200, 41.7));
    setVersion("3.1.1");  // read again for every report
    panel->slot_setRTCStatusData(statistics(310, 210, 42));
    panel->slot_setRTCStatusData(statistics(320, 220, 43));
    QVERIFY(zortest::waitUntil([&] { return reports().size() >= 3; }));
    const QList<QJsonObject> got = reports();
    QCOMPARE(got.size(), 3);
    for (const QJsonObject &r : got)
        QCOMPARE(r.keys(), (QStringList{"cpu", "type", "ver", "videoDown", "videoUp"}));
    QCOMPARE(got[0], (QJsonObject{{"cpu", 41}, {"type", "1001"}, {"ver", "3.1.0"}, {"videoDown", 300}, {"videoUp", 200}}));
    QCOMPARE(got[1].value("ver").toString(), QStringLiteral("3.1.1"));
    QCOMPARE(got[2], (QJsonObject{{"cpu", 43}, {"type", "1001"}, {"ver", "3.1.1"}, {"videoDown", 320}, {"videoUp", 220}}));

    // While the last media status is 3 (the teacher's video gone): nothing.
    rtcStatus = 3;
    panel->slot_setRTCStatusData(statistics(1, 2, 50));
    rtcStatus = 1;
    // After "stop": nothing.
    QVERIFY(teacherSays("stop", false));
    panel->slot_setRTCStatusData(statistics(3, 4, 51));
    // A report sent after those arrives after anything they had sent, so the
    // count is exact once it is there.
    QVERIFY(teacherSays("start", true));
    panel->slot_setRTCStatusData(statistics(5, 6, 52));
    QVERIFY(zortest::waitUntil([&] { return reports().size() >= 4; }));
    QTest::qWait(200);
    QCOMPARE(reports().size(), 4);
    QCOMPARE(reports().last().value("cpu").toInt(), 52);
    QVERIFY(teacherSays("stop", false));
    panel->lastRtcStatus = nullptr;
}

QTEST_MAIN(TstTopbarIrc)
#include "tst_topbar_irc.moc"
