// tools/run-session.sh against stand-in programs (the shell scripts in
// programs/, copied into a temporary build folder): its exit status and
// status lines, the ending on a private display, what it leaves running, and
// the dev port taken by another process.

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Whether a process runs (a zombie waiting for its reaper does not).
bool running(const QByteArray &pid)
{
    const QByteArray stat = zortest::readFile("/proc/" + pid + "/stat");
    const int close = stat.lastIndexOf(") ");
    return close > 0 && stat.mid(close + 2, 1) != "Z";
}

struct Run {
    int exitCode = -1;
    QString out;
};

}  // namespace

class TestRunSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_build;

    QString app() const { return m_build + "/app"; }
    QString state() const { return m_build + "/devservice-state"; }

    bool installStandIn(const QString &name)
    {
        const QString from = QString(ZOR_SOURCE_DIR) + "/tests/run_session/programs/" + name;
        return QFile::copy(from, app() + "/" + name)
            && QFile::setPermissions(app() + "/" + name, QFile::ReadOwner | QFile::ExeOwner);
    }

    bool writeDeploy(quint16 port)
    {
        QFile f(app() + "/student_deploy.ini");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(QString("[configHost]\nonline=api.example\ndev=127.0.0.1:%1\n").arg(port).toUtf8());
        return true;
    }

    Run run(const QStringList &env)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("HOME", m_dir.path() + "/home");
        e.insert("FAKE_FREE_PORT", "45678");
        for (const char *name : {"ZOR_RUN_SECONDS", "ZOR_RUN_PRIVATE_DISPLAY", "ZOR_LESSON", "ZOR_START_PARAMETER",
                                 "XDG_CACHE_HOME", "DISPLAY"})
            e.remove(name);
        for (const QString &kv : env)
            e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("bash", {QString(ZOR_SOURCE_DIR) + "/tools/run-session.sh", m_build});
        Run r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            r.out = "run-session did not end";
            return r;
        }
        r.exitCode = p.exitCode();
        r.out = QString::fromLocal8Bit(p.readAll());
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_build = m_dir.path() + "/build";
        QVERIFY(QDir().mkpath(app()));
        QVERIFY(QDir().mkpath(m_dir.path() + "/home"));
        for (const char *program : {"bootrun", "zor_devservice", "ZorLiveRoomStu", "zorjw1v1_Student"})
            QVERIFY(installStandIn(program));
    }

    void init() { QVERIFY(writeDeploy(zortest::freeLoopbackPort())); }

    void endings_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");

        const QStringList privateDisplay{"ZOR_RUN_PRIVATE_DISPLAY=1", "ZOR_AFTER_CLASS_SECONDS=1"};
        QTest::newRow("class over on a private display")
            << (privateDisplay + QStringList{"FAKE_LEAVE=1"}) << 0
            << QStringList{"classroom ended with status 0 after class over",
                           "ending the student program on the private display",
                           "session over, exit status 0 (the lesson ran to its end)"};
        QTest::newRow("classroom fails")
            << (privateDisplay + QStringList{"FAKE_ROOM_STATUS=3"}) << 3
            << QStringList{"classroom ended with status 3", "exit status 3 (the classroom's status)"};
        QTest::newRow("classroom ends before class over")
            << privateDisplay << 1
            << QStringList{"classroom ended with status 0\n", "the classroom ended before class over"};
        QTest::newRow("bootrun fails")
            << QStringList{"FAKE_BOOT_STATUS=2"} << 2
            << QStringList{"bootrun ended with status 2"};
        QTest::newRow("student program ends before class over")
            << QStringList{"FAKE_STUDENT_STATUS=0", "FAKE_ROOM_SECONDS=0"} << 1
            << QStringList{"classroom ended with status 0\n", "student program ended\n",
                           "exit status 1 (the classroom ended before class over)"};
        QTest::newRow("own display: the student program is left to the user")
            << QStringList{"FAKE_LEAVE=1", "FAKE_STUDENT_STATUS=0"} << 0
            << QStringList{"student program ended\n", "exit status 0 (the lesson ran to its end)"};
        QTest::newRow("run time limit is no error")
            << QStringList{"ZOR_RUN_SECONDS=1", "FAKE_ROOM_SECONDS=30"} << 0
            << QStringList{"classroom was ended at ZOR_RUN_SECONDS (1 s)",
                           "student program was ended at ZOR_RUN_SECONDS (1 s)",
                           "exit status 0 (ended at ZOR_RUN_SECONDS)"};
    }

    void endings()
    {
        QFETCH(QStringList, env);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        const Run r = run(env);
        QVERIFY2(r.exitCode == exitCode, qPrintable(QString("exit %1\n%2").arg(r.exitCode).arg(r.out)));
        for (const QString &line : lines)
            QVERIFY2(r.out.contains(line), qPrintable("missing \"" + line + "\" in:\n" + r.out));
        // What the programs started is gone by the time the script returns.
        const QByteArray helper = zortest::readFile(state() + "/helper-pid").trimmed();
        QVERIFY(!helper.isEmpty());
        QVERIFY2(!running(helper), "a process the session started outlived it");
    }

    // A leave message from an earlier run in the same request log does not
    // make this run's lesson count as ended.
    void earlierLeaveDoesNotCount()
    {
        QVERIFY(run({"FAKE_LEAVE=1", "FAKE_STUDENT_STATUS=0"}).exitCode == 0);
        const Run r = run({"FAKE_STUDENT_STATUS=0"});
        QVERIFY2(r.exitCode == 1, qPrintable(r.out));
    }

    void takenPortMovesTheService()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost));
        QVERIFY(writeDeploy(holder.serverPort()));
        const QByteArray before = zortest::readFile(app() + "/student_deploy.ini");

        const Run r = run({"FAKE_LEAVE=1", "FAKE_STUDENT_STATUS=0"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out));
        const QString who = QString("port %1 of the dev configuration is held by %2 (")
                                .arg(holder.serverPort())
                                .arg(QCoreApplication::applicationPid());
        QVERIFY2(r.out.contains(who), qPrintable(r.out));
        QCOMPARE(zortest::readFile(state() + "/https-port-given").trimmed(), QByteArray("0"));
        QVERIFY(zortest::readFile(state() + "/deploy-during-run").contains("dev=127.0.0.1:45678\n"));
        QCOMPARE(zortest::readFile(app() + "/student_deploy.ini"), before);
    }

    void freePortIsUsedAsConfigured()
    {
        const QByteArray port = QByteArray::number(zortest::freeLoopbackPort());
        QVERIFY(writeDeploy(port.toUShort()));
        const Run r = run({"FAKE_LEAVE=1", "FAKE_STUDENT_STATUS=0"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out));
        QVERIFY(!r.out.contains("held by"));
        QCOMPARE(zortest::readFile(state() + "/https-port-given").trimmed(), port);
    }
};

QTEST_GUILESS_MAIN(TestRunSession)
#include "tst_run_session.moc"
