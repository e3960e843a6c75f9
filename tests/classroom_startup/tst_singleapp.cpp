// Runs inside a SingleApp, as the classroom does. The same executable also
// plays the tracking process (and, for one case, a classroom that ends).

#include "Context.h"
#include "DataCenter.h"
#include "EventTrail.h"
#include "NetworkHelper.h"
#include "SingleApp.h"
#include "Utils.h"
#include "WinCompat.h"

#include "TestEnv.h"
#include "Wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QtTest>

#include <csignal>

namespace {
QList<QJsonObject> trackEvents()
{
    QList<QJsonObject> out;
    for (const QByteArray &line : zortest::readFile(track::eventsFilePath()).split('\n')) {
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    }
    return out;
}

QStringList eventNames()
{
    QStringList names;
    for (const QJsonObject &e : trackEvents())
        names << e.value("name").toString();
    return names;
}

bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
}  // namespace

class TstSingleApp : public QObject {
    Q_OBJECT
private slots:
    void holdsLockInUserFolder();
    void pageTurnsKeptPerLesson();
    void trackingProcessGetsQueuedAndLaterEvents();
    void clearProcessEndsTrackingProcessAndItself();
    void networkBackEndFromSetting_data();
    void networkBackEndFromSetting();
};

void TstSingleApp::holdsLockInUserFolder()
{
    auto *app = qobject_cast<SingleApp *>(qApp);
    QVERIFY(!app->isRunning());
    QVERIFY(app->lockMode());
    const QString home = qEnvironmentVariable("HOME");
    QVERIFY(SingleApp::lockFilePath().startsWith(home + '/'));
    QVERIFY(SingleApp::perMachineSettingsPath().startsWith(home + '/'));
    QLockFile other(SingleApp::lockFilePath());
    QVERIFY(!other.tryLock(0));
}

void TstSingleApp::pageTurnsKeptPerLesson()
{
    auto *app = qobject_cast<SingleApp *>(qApp);
    ContextRecord &r = Context::instance()->data();
    r.planId = "1001";
    QCOMPARE(app->readTurnPageCount(), 0);
    app->writeTurnPageCount(5);
    QCOMPARE(app->readTurnPageCount(), 5);

    // Another lesson on the same machine starts from zero.
    r.planId = "2002";
    QCOMPARE(app->readTurnPageCount(), 0);
    app->writeTurnPageCount(2);
    QCOMPARE(app->readTurnPageCount("1001"), 5);
    QCOMPARE(app->readTurnPageCount("2002"), 2);

    // The lesson's record picks up its own count when its plan id arrives,
    // read under the text it is written under.
    DataCenter *dc = DataCenter::instance();
    QCOMPARE(dc->turnPageCount(), 2);
    r.planId = "1001";
    dc->setPlanId(1001);
    QCOMPARE(dc->turnPageCount(), 5);
    dc->addTurnPageCount();
    QCOMPARE(dc->turnPageCount(), 6);
    dc->setPlanId(1001);  // the same lesson again keeps what was counted
    QCOMPARE(dc->turnPageCount(), 6);

    struct Lesson { QString text; int number; int stored; };
    for (const Lesson &l : {Lesson{"01001", 1001, 7}, Lesson{"lesson-x", 0, 3}, Lesson{"3003", 3003, 0}}) {
        r.planId = l.text;
        if (l.stored)
            app->writeTurnPageCount(l.stored);
        dc->setPlanId(l.number);
        QVERIFY2(dc->turnPageCount() == l.stored, qPrintable(l.text));
        dc->addTurnPageCount();
        app->writeTurnPageCount(dc->turnPageCount());
        QCOMPARE(app->readTurnPageCount(l.text), l.stored + 1);
    }
    QCOMPARE(app->readTurnPageCount("1001"), 5);

    r.planId.clear();
    QCOMPARE(app->readTurnPageCount(), 0);
}

void TstSingleApp::trackingProcessGetsQueuedAndLaterEvents()
{
    auto *app = qobject_cast<SingleApp *>(qApp);
    Context::instance()->data().studentId = "778899";
    track::pushKeyEvent(1, "beforeStart", "v", "d");
    track::StartTrackProcess(QCoreApplication::arguments(), app);
    QVERIFY(track::trackProcessId() > 0);
    QVERIFY(zortest::waitUntil([] { return SingleApp::trackReady(); }, 10000));

    QWidget w;
    auto *named = new QPushButton("n", &w);
    named->setObjectName("btnNamed");
    named->setGeometry(0, 0, 40, 20);
    auto *unnamed = new QPushButton("u", &w);
    unnamed->setGeometry(50, 0, 40, 20);
    auto *label = new QLabel("l", &w);
    label->setObjectName("labelNamed");
    label->setGeometry(100, 0, 40, 20);
    w.show();
    QTest::mouseClick(named, Qt::LeftButton);
    QTest::mouseClick(unnamed, Qt::LeftButton);
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::keyClick(named, Qt::Key_A);

    QVERIFY(zortest::waitUntil([] { return eventNames().contains("labelNamed"); }, 10000));
    const QStringList names = eventNames();
    QCOMPARE(names, (QStringList{"beforeStart", "inClassKeyEvent", "btnNamed", "labelNamed"}));
    const QList<QJsonObject> events = trackEvents();
    QCOMPARE(events.at(0).value("kind").toInt(), 1);
    QCOMPARE(events.at(0).value("value").toString(), QStringLiteral("v"));
    QCOMPARE(events.at(2).value("kind").toInt(), 0);
    QVERIFY(qAbs(qint64(events.at(2).value("time").toDouble()) - QDateTime::currentSecsSinceEpoch()) < 60);
    // The common record arrived with the link and goes with later events.
    const QJsonObject pp = events.at(2).value("pp").toObject();
    QCOMPARE(pp.value("userNumber").toString(), QStringLiteral("778899"));
    QCOMPARE(pp.value("platform").toString(), QStringLiteral("PC"));
    QCOMPARE(pp.value("client").toString(), QStringLiteral("stu_pc"));
    QCOMPARE(pp.value("appVersion").toString(), QStringLiteral("1.6.7.0"));
    // The running system, never an unknown-Windows placeholder.
    QCOMPARE(pp.value("osVersion").toString(), zor::win::systemDescription());
    QVERIFY(pp.value("osVersion").toString().startsWith(QSysInfo::prettyProductName()));
    QVERIFY(pp.value("osVersion").toString().contains(QSysInfo::kernelVersion()));

    const qint64 child = track::trackProcessId();
    track::StopTrackProcess();
    QVERIFY(zortest::waitUntil([child] { return !processAlive(child); }, 5000));
}

void TstSingleApp::clearProcessEndsTrackingProcessAndItself()
{
    QFile::remove(track::eventsFilePath());
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({"--as-classroom-that-leaves"});
    p.start();
    QVERIFY(p.waitForFinished(20000));
    const QByteArray out = p.readAllStandardOutput();
    // The process ended inside the call, with code 0: neither the line
    // after the call nor its return code 4 came.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(!out.contains("after clearProcess"), out.constData());
    QVERIFY2(out.contains("before clearProcess\n"), out.constData());
    const qint64 child = out.mid(out.indexOf("child=") + 6).trimmed().toLongLong();
    QVERIFY2(child > 0, out.constData());
    QVERIFY(zortest::waitUntil([child] { return !processAlive(child); }, 5000));
    // The last event reached the tracking process before it ended.
    QVERIFY(zortest::waitUntil([] { return eventNames().contains("outClassKeyEvent"); }, 5000));
}

void TstSingleApp::networkBackEndFromSetting_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("curl");
    QTest::newRow("no key") << QByteArray() << QByteArray("curl=1");
    QTest::newRow("qt") << QByteArray("[NetConfig]\nconfig=QtNetWorker\n") << QByteArray("curl=0");
    QTest::newRow("containing it") << QByteArray("[netconfig]\nConfig=useQtNetWorker2\n") << QByteArray("curl=0");
    QTest::newRow("other letter case") << QByteArray("[NetConfig]\nconfig=qtnetworker\n") << QByteArray("curl=1");
    QTest::newRow("other text") << QByteArray("[NetConfig]\nconfig=CurlWorker\n") << QByteArray("curl=1");
}

void TstSingleApp::networkBackEndFromSetting()
{
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, curl);
    QDir().mkpath(Utils::appDataPath());
    QFile f(Utils::settingIniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(setting);
    f.close();
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({"--report-network-back-end"});
    p.start();
    QVERIFY(p.waitForFinished(20000));
    QFile::remove(Utils::settingIniPath());
    QCOMPARE(p.readAllStandardOutput().trimmed(), curl);
}

// An application object made with the settings of the inherited HOME.
static int reportNetworkBackEnd(int argc, char **argv)
{
    SingleApp app(argc, argv);
    std::printf("curl=%d\n", zor::network::NetworkHelper::curlNetworkRequested() ? 1 : 0);
    return 0;
}

// A classroom that starts its tracking process and leaves at once.
static int runLeavingClassroom(int argc, char **argv)
{
    SingleApp app(argc, argv);
    track::StartTrackProcess(QCoreApplication::arguments(), &app);
    if (!zortest::waitUntil([] { return SingleApp::trackReady(); }, 10000))
        return 3;
    std::printf("before clearProcess\n");
    std::printf("child=%lld\n", track::trackProcessId());
    std::fflush(stdout);
    Utils::clearProcess();
    std::printf("after clearProcess\n");
    std::fflush(stdout);
    return 4;
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], track::trackRoleArgument()) == 0) {
            SingleApp app(argc, argv);
            if (!track::InitTrack())
                return 0;
            return app.exec();
        }
        if (qstrcmp(argv[i], "--as-classroom-that-leaves") == 0)
            return runLeavingClassroom(argc, argv);
        if (qstrcmp(argv[i], "--report-network-back-end") == 0)
            return reportNetworkBackEnd(argc, argv);
    }
    zortest::TempHome home;   // inherited by the processes started above
    SingleApp app(argc, argv);
    TstSingleApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapp.moc"
