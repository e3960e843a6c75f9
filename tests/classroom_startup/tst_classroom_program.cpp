// Starts the classroom program itself, as the student program does, and
// checks what it leaves behind: log, lock, tracking process, exit codes.

#include "TestEnv.h"
#include "Wait.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
// A start of the classroom program loads the web engine and Qt Quick: on a
// busy machine that takes tens of seconds.
constexpr int kStartMs = 60000;
const QString kParam = QStringLiteral(R"({"planId":"1001","userName":"demo","token":"tok-SECRET-1","oltoken":"ol-SECRET-2","version":"1.6.7.0"})");

QString program() { return zortest::appDir() + QStringLiteral("/ZorLiveRoomStu"); }

bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

QString logFolder(const QString &home) { return home + "/zor_kx_student/logs/main"; }

QStringList logFiles(const QString &home)
{
    return QDir(logFolder(home)).entryList({"log_*.txt"}, QDir::Files, QDir::Name);
}

QByteArray logText(const QString &home)
{
    QByteArray all;
    for (const QString &f : logFiles(home))
        all += zortest::readFile(logFolder(home) + '/' + f);
    return all;
}

qint64 trackPid(const QByteArray &stderrText)
{
    const auto m = QRegularExpression("tracking process started, pid (\\d+)").match(QString::fromUtf8(stderrText));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}
}  // namespace

class TstClassroomProgram : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithParameterAndRefusesSecondStart();
    void noParameterAndNoDataJsonFails();
    void logFolderThatCannotBeMadeFails();
    void dataJsonInUserFolderWithoutArgument();
    void trackingRoleWithoutMainProcessEnds();
    void startSettingRedirects_data();
    void startSettingRedirects();

private:
    // Starts `prog` (the built program by default) with a private HOME.
    QProcess *start(const QStringList &args, const QString &home, const QString &prog = QString(),
                    const QString &workDir = QString());
    std::unique_ptr<zortest::TempHome> m_home;
    QList<QProcess *> m_procs;
};

void TstClassroomProgram::init()
{
    m_home = std::make_unique<zortest::TempHome>();
}

void TstClassroomProgram::cleanup()
{
    for (QProcess *p : m_procs) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
        delete p;
    }
    m_procs.clear();
    m_home.reset();
}

QProcess *TstClassroomProgram::start(const QStringList &args, const QString &home, const QString &prog,
                                     const QString &workDir)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("XDG_CACHE_HOME");   // the lock is looked for under HOME/.cache
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PATH", zortest::appDir() + QStringLiteral(":") + env.value("PATH"));
    p->setProcessEnvironment(env);
    p->setProgram(prog.isEmpty() ? program() : prog);
    p->setArguments(args);
    if (!workDir.isEmpty())
        p->setWorkingDirectory(workDir);
    p->start();
    m_procs << p;
    return p;
}

void TstClassroomProgram::startsWithParameterAndRefusesSecondStart()
{
    const QString home = m_home->home();
    QProcess *first = start({kParam}, home);
    QVERIFY(first->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText(home).contains("StuMainWindow::init"); }, kStartMs),
             logText(home).constData());

    // Log file of this run, named by the time of the set-up.
    const QStringList files = logFiles(home);
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression("^log_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$").match(files.first()).hasMatch());
    const QByteArray log = logText(home);
    QVERIFY(log.contains("Debug: Create log path:"));
    QVERIFY(log.contains("Param is:"));
    QVERIFY2(!log.contains("SECRET"), "a token reached the log");
    QVERIFY(QDir(home + "/zor_kx_student/images").exists());
    QVERIFY(QDir(home + "/zor_kx_student/logs/chat").exists());

    // Lock held in the user's own folder; tracking process running.
    QLockFile lock(home + "/.cache/zor_kx_student/zor_kx_student.app.lock");
    QVERIFY(!lock.tryLock(0));
    QVERIFY(zortest::waitForFile(home + "/zor_kx_student/logs/track_events.jsonl", kStartMs));

    // A second start ends with 0 before any log or window.
    QProcess *second = start({kParam}, home);
    QVERIFY(second->waitForFinished(kStartMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(second->readAllStandardError().contains("The App is still Running"));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(logFiles(home).size(), 1);

    // The tracking process joined with its key, which its command line (open
    // to every local user) does not carry.
    QVERIFY2(zortest::waitUntil([&] { return logText(home).contains("tracking process connected"); }, 10000),
             logText(home).constData());
    const qint64 child = trackPid(first->readAllStandardError());
    QVERIFY(child > 0);
    const QByteArray cmdline = zortest::readFile(QStringLiteral("/proc/%1/cmdline").arg(child));
    QVERIFY2(cmdline.contains("--zor-track-server=") && !cmdline.contains("key"), cmdline.constData());

    // Ending the classroom ends its tracking process.
    QVERIFY(alive(child));
    first->terminate();
    QVERIFY(first->waitForFinished(5000));
    QVERIFY(zortest::waitUntil([child] { return !alive(child); }, 5000));
}

void TstClassroomProgram::noParameterAndNoDataJsonFails()
{
    const QString home = m_home->home();
    QFile::remove(home + "/.cache/zor_kx_student/data.json");
    QProcess *p = start({}, home);
    QVERIFY(p->waitForFinished(kStartMs));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 255);   // exit(-1)
    const QByteArray log = logText(home);
    QVERIFY(log.contains("Could not open data json"));
    QVERIFY(log.contains("Failed to startup the App!"));
    QVERIFY(!log.contains("StuMainWindow::init"));
    // The lock went with the process.
    QLockFile lock(home + "/.cache/zor_kx_student/zor_kx_student.app.lock");
    QVERIFY(lock.tryLock(0));
}

void TstClassroomProgram::logFolderThatCannotBeMadeFails()
{
    // A file where the log folder belongs: the log cannot be set up.
    const QString home = m_home->home();
    QVERIFY(QDir().mkpath(home + "/zor_kx_student"));
    QFile blocker(home + "/zor_kx_student/logs");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess *p = start({kParam}, home);
    QVERIFY(p->waitForFinished(kStartMs));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 255);
    const QByteArray err = p->readAllStandardError();
    QVERIFY2(err.contains("Failed to config log!"), err.constData());
    QVERIFY(err.indexOf("Failed to startup the App!") > err.indexOf("Failed to config log!"));
    QVERIFY(!err.contains("StuMainWindow::init"));
}

void TstClassroomProgram::dataJsonInUserFolderWithoutArgument()
{
    // Without an argument the parameter comes from the per-user folder, not
    // from the folder the program was started in.
    const QString home = m_home->home();
    QTemporaryDir work;
    QFile decoy(work.path() + "/data.json");
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.write("{\"planId\":\"9999\"}");
    decoy.close();
    QVERIFY(QDir().mkpath(home + "/.cache/zor_kx_student"));
    QFile data(home + "/.cache/zor_kx_student/data.json");
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(kParam.toUtf8());
    data.close();
    start({"-c", "exec ZorLiveRoomStu"}, home, "/bin/sh", work.path());
    QVERIFY(zortest::waitUntil([&] { return logText(home).contains("StuMainWindow::init"); }, kStartMs));
    const QByteArray log = logText(home);
    QVERIFY(log.contains("\"planId\":\"1001\""));
    QVERIFY(!log.contains("9999"));
    QVERIFY(!log.contains("SECRET"));
    // The parameter's copy for diagnosis never holds a token either.
    const QByteArray copy = zortest::readFile(work.path() + "/test_pelmora_enterRoom.json");
    QVERIFY(!copy.contains("SECRET"));
}

void TstClassroomProgram::trackingRoleWithoutMainProcessEnds()
{
    QProcess *p = start({"--zor-track-process", "--zor-track-server=/nonexistent/sock"}, m_home->home());
    p->write("00\n");
    p->closeWriteChannel();
    QVERIFY(p->waitForFinished(kStartMs));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QVERIFY(logFiles(m_home->home()).isEmpty());

    QProcess *bare = start({"--zor-track-process"}, m_home->home());
    QVERIFY(bare->waitForFinished(kStartMs));
    QCOMPARE(bare->exitCode(), 0);
}

void TstClassroomProgram::startSettingRedirects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("otherSetting");   // startsetting.ini of the other build, if any
    QTest::addColumn<bool>("redirected");
    QTest::newRow("other build") << QByteArray("1.6.8.0/ZorLiveRoomStu") << QByteArray() << true;
    // Without care the two builds would start each other for ever.
    QTest::newRow("builds naming each other")
        << QByteArray("1.6.8.0/ZorLiveRoomStu") << QByteArray("1.6.7.0/ZorLiveRoomStu") << true;
    QTest::newRow("own name") << QByteArray("1.6.7.0/ZorLiveRoomStu") << QByteArray() << false;
    QTest::newRow("linked folder of this build") << QByteArray("current/ZorLiveRoomStu") << QByteArray() << false;
    QTest::newRow("leaves installation") << QByteArray("../outside/ZorLiveRoomStu") << QByteArray() << false;
}

void TstClassroomProgram::startSettingRedirects()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, otherSetting);
    QFETCH(bool, redirected);
    const QString home = m_home->home();
    QTemporaryDir root;
    const QString inst = root.path() + "/inst";
    for (const QString &dir : {inst + "/1.6.7.0", inst + "/1.6.8.0", root.path() + "/outside"}) {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::copy(program(), dir + "/ZorLiveRoomStu"));
    }
    // A redirected build starts without arguments and reads the per-user data.json.
    QVERIFY(QDir().mkpath(home + "/.cache/zor_kx_student"));
    QFile data(home + "/.cache/zor_kx_student/data.json");
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(kParam.toUtf8());
    data.close();
    QVERIFY(QFile::link(inst + "/1.6.7.0", inst + "/current"));
    QFile setting(inst + "/1.6.7.0/startsetting.ini");
    QVERIFY(setting.open(QIODevice::WriteOnly));
    setting.write(content);
    setting.close();
    if (!otherSetting.isEmpty()) {
        QFile other(inst + "/1.6.8.0/startsetting.ini");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(otherSetting);
        other.close();
    }

    QProcess *p = start({kParam}, home, inst + "/1.6.7.0/ZorLiveRoomStu");

    const QString lockPath = home + "/.cache/zor_kx_student/zor_kx_student.app.lock";
    if (redirected) {
        QVERIFY(p->waitForFinished(kStartMs));
        QCOMPARE(p->exitCode(), 255);
        QCOMPARE(zortest::readFile(inst + "/startsetting.ini"), content);
        // The other build runs now and holds the lock; end it by its id.
        QVERIFY(zortest::waitUntil([&] { return logText(home).contains("StuMainWindow::init"); }, kStartMs));
        qint64 pid = 0;
        QString host, app;
        QVERIFY(QLockFile(lockPath).getLockInfo(&pid, &host, &app));
        QVERIFY(alive(pid));
        QCOMPARE(zortest::readFile(inst + "/1.6.8.0/startsetting.ini"), QByteArray("1.6.8.0/ZorLiveRoomStu"));
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(zortest::waitUntil([pid] { return !alive(pid); }, 5000));
    } else {
        QVERIFY(zortest::waitUntil([&] { return logText(home).contains("StuMainWindow::init"); }, kStartMs));
        QCOMPARE(p->state(), QProcess::Running);
        QVERIFY(!QFile::exists(inst + "/startsetting.ini"));
    }
}

QTEST_GUILESS_MAIN(TstClassroomProgram)
#include "tst_classroom_program.moc"
