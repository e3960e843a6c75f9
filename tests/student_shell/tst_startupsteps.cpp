// The start-up chain's own steps: switches, log clean-up, version folders.
#include "LogHandleThead.h"
#include "StartupArgs.h"
#include "TestSuites.h"
#include "VersionFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

void touch(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

QString logName(const QDateTime &t)
{
    return "student_" + t.toString("yyyy_MM_dd_hh_mm_ss") + ".txt";
}

}  // namespace

class TestStartupSteps : public QObject {
    Q_OBJECT
private slots:
    void switchVector_data();
    void switchVector();
    void logCleanup_data();
    void logCleanup();
    void logCleanupThreadRunsOnItsOwn();
    void olderVersion_data();
    void olderVersion();
    void versionFolderRemoval_data();
    void versionFolderRemoval();
};

void TestStartupSteps::switchVector_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("relaxed");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("both off") << false << false << QByteArrayList{"--autoplay-policy=no-user-gesture-required"};
    QTest::newRow("debugging only") << true << false
        << QByteArrayList{"--remote-debugging-port=9925", "--autoplay-policy=no-user-gesture-required"};
    QTest::newRow("both on") << true << true
        << QByteArrayList{"--remote-debugging-port=9925", "--disable-web-security",
                          "--allow-running-insecure-content", "--autoplay-policy=no-user-gesture-required"};
}

void TestStartupSteps::switchVector()
{
    QFETCH(bool, debug);
    QFETCH(bool, relaxed);
    QFETCH(QByteArrayList, expected);
    StartupArgs::Options o;
    o.remoteDebugging = debug;
    o.relaxedWebSecurity = relaxed;
    QCOMPARE(StartupArgs::switches(o), expected);
}

void TestStartupSteps::logCleanup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("daysOld");   // ignored unless the name has %1
    QTest::addColumn<bool>("kept");
    QTest::newRow("today's log") << "%1" << 0 << true;
    QTest::newRow("a year old") << "%1" << 365 << false;
    QTest::newRow("exactly 7 days") << "%1" << 7 << true;
    QTest::newRow("exactly 8 days") << "%1" << 8 << false;
    QTest::newRow("dated tomorrow") << "%1" << -1 << true;
    QTest::newRow("no underscore") << "notes.txt" << 0 << false;
    QTest::newRow("no date after underscore") << "my_notes.txt" << 0 << false;
    QTest::newRow("date cut short") << "student_2026_01_01.txt" << 0 << false;
    QTest::newRow("other suffix stays") << "notes.log" << 0 << true;
}

void TestStartupSteps::logCleanup()
{
    QFETCH(QString, name);
    QFETCH(int, daysOld);
    QFETCH(bool, kept);
    const QDate today(2026, 12, 16);
    if (name == "%1")
        name = logName(QDateTime(today.addDays(-daysOld), QTime(9, 30, 0)));
    QTemporaryDir dir;
    touch(dir.filePath(name));
    QDir().mkpath(dir.filePath("main"));
    touch(dir.filePath("main/old_2001_01_01_00_00_00.txt"));

    LogHandleThead::cleanFolder(dir.path(), today);
    QCOMPARE(QFile::exists(dir.filePath(name)), kept);
    QVERIFY2(QFile::exists(dir.filePath("main/old_2001_01_01_00_00_00.txt")), "sub-folders are not entered");
}

void TestStartupSteps::logCleanupThreadRunsOnItsOwn()
{
    QTemporaryDir dir;
    const QString today = logName(QDateTime::currentDateTime());
    touch(dir.filePath(today));
    touch(dir.filePath("notes.txt"));
    auto *thread = new LogHandleThead(dir.path());
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QPointer<LogHandleThead> guard(thread);
    thread->start(QThread::InheritPriority);
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    QVERIFY(QFile::exists(dir.filePath(today)));
    QVERIFY(!QFile::exists(dir.filePath("notes.txt")));
}

void TestStartupSteps::olderVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("older");
    QTest::newRow("last part lower") << "1.6.7.0" << "1.6.6.9" << true;
    QTest::newRow("numeric, not text, order") << "1.6.7.0" << "1.6.10.0" << false;
    QTest::newRow("first part decides") << "2.0.0.0" << "1.9.9.9" << true;
    QTest::newRow("equal") << "1.6.7.0" << "1.6.7.0" << false;
    QTest::newRow("leading zeros are numbers") << "1.6.7.0" << "1.6.06.0" << true;
    QTest::newRow("three parts") << "1.6.7.0" << "1.6.7" << false;
    QTest::newRow("letters are no version") << "1.6.7.0" << "a.b.c.d" << false;
    QTest::newRow("empty part") << "1.6.7.0" << "1..6.0" << false;
    QTest::newRow("sign is no digit") << "1.6.7.0" << "1.6.+6.0" << false;
    QTest::newRow("current not a version") << "2.0" << "1.0.0.0" << false;
}

void TestStartupSteps::olderVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, other);
    QTEST(VersionFolders::isOlderVersion(current, other), "older");
}

void TestStartupSteps::versionFolderRemoval_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("removed");
    const QStringList install{"1.6.6.9", "1.6.7.0", "1.6.10.0", "1.6.7", "backup", "0.0.0.0", "x.y.z.w", "1.6.6.9a"};
    QTest::newRow("only older versions go") << "1.6.7.0" << install << QStringList{"1.6.6.9", "0.0.0.0"};
    QTest::newRow("current with two parts removes nothing") << "2.0" << QStringList{"1.0.0.0", "2.0", "0.1.0.0"}
                                                           << QStringList{};
}

void TestStartupSteps::versionFolderRemoval()
{
    QFETCH(QString, current);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, removed);
    QTemporaryDir dir;
    const QString install = dir.filePath("install");
    for (const QString &f : folders) {
        QVERIFY(QDir().mkpath(install + "/" + f + "/res"));
        touch(install + "/" + f + "/res/file.txt");
    }
    QVERIFY(QDir().mkpath(install + "/" + current));
    // A link named like an old version points at data that must survive.
    QVERIFY(QDir().mkpath(dir.filePath("precious")));
    touch(dir.filePath("precious/data.txt"));
    QFile::link(dir.filePath("precious"), install + "/0.0.0.1");

    VersionFolders::clearOldVersionFolders(install + "/" + current + "/zorjw1v1_Student");
    for (const QString &f : folders)
        QVERIFY2(QDir(install + "/" + f).exists() != removed.contains(f), qPrintable(f));
    QVERIFY(QDir(install + "/" + current).exists());
    QVERIFY(QFile::exists(dir.filePath("precious/data.txt")));
}

QObject *makeStartupStepsTest() { return new TestStartupSteps; }
#include "tst_startupsteps.moc"
