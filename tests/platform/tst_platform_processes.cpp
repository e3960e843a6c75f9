// Child process registry and the crash note: both need real processes.

#include "ChildProcesses.h"
#include "CrashVault.h"
#include "TrackLink.h"

#include "TestEnv.h"
#include "Wait.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
bool alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

qint64 startDetached(const QString &script)
{
    qint64 pid = 0;
    if (!QProcess::startDetached("/bin/sh", {"-c", script}, QString(), &pid))
        return 0;
    return pid;
}
}  // namespace

class TstPlatformProcesses : public QObject {
    Q_OBJECT
private slots:
    void endAllEndsRegisteredChildrenOnly();
    void crashNoteOnFatalSignal_data();
    void crashNoteOnFatalSignal();
    void crashNotesAreCapped();
    void waitingTrackingEventsAreBounded();
    void trackingKeyLine_data();
    void trackingKeyLine();
    void trackingSocketOnlyInAPrivateFolder();
    void staleTrackingSocketsAreRemoved();
};

void TstPlatformProcesses::endAllEndsRegisteredChildrenOnly()
{
    using zor::win::ChildProcesses;
    const qint64 polite = startDetached("exec sleep 30");
    // Ignores SIGTERM: must be killed after the grace time.
    const qint64 stubborn = startDetached("trap '' TERM; while :; do sleep 1; done");
    const qint64 bystander = startDetached("exec sleep 30");
    QVERIFY(alive(polite) && alive(stubborn) && alive(bystander));
    ChildProcesses::add(polite, "polite");
    ChildProcesses::add(stubborn, "stubborn");
    ChildProcesses::add(0, "never started");
    QCOMPARE(ChildProcesses::pids().size(), 2);

    QCOMPARE(ChildProcesses::endAll(300), 2);
    QVERIFY(zortest::waitUntil([&] { return !alive(polite) && !alive(stubborn); }, 5000));
    QVERIFY(alive(bystander));
    QVERIFY(ChildProcesses::pids().isEmpty());
    ::kill(pid_t(bystander), SIGKILL);
}

void TstPlatformProcesses::crashNoteOnFatalSignal_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("segv") << "SIGSEGV";
    QTest::newRow("abort") << "SIGABRT";
}

void TstPlatformProcesses::crashNoteOnFatalSignal()
{
    QFETCH(QString, signal);
    QTemporaryDir dumps;
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {"--crash-with", signal, dumps.path() + "/CrashDumps"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);

    const QStringList notes = QDir(dumps.path() + "/CrashDumps").entryList({"crash_*.txt"}, QDir::Files);
    QCOMPARE(notes.size(), 1);
    const QByteArray note = zortest::readFile(dumps.path() + "/CrashDumps/" + notes.first());
    QVERIFY2(note.contains("signal: " + signal.toLatin1()), note.constData());
    QVERIFY(note.contains("userId: stu-42\n"));
    QVERIFY(note.contains("planId: 1001\n"));
    QVERIFY(note.contains("version: 1.6.7.0\n"));
    QVERIFY2(note.contains("os: Debian test 12, kernel linux 6.1\n"), note.constData());
    QVERIFY(note.contains("time: "));
    QVERIFY(!note.contains("tok-"));
}

void TstPlatformProcesses::crashNotesAreCapped()
{
    QTemporaryDir dumps;
    const QString folder = dumps.path() + "/CrashDumps";
    QVERIFY(QDir().mkpath(folder));
    const QStringList old{"crash_20260101_080000_11.txt", "crash_20260102_080000_12.txt",
                          "crash_20260103_080000_13.txt", "crash_20260104_080000_14.txt"};
    for (const QString &name : old) {
        QFile f(folder + '/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QFile other(folder + "/keep.log");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    // At most three notes: the two newest old ones and the new crash's.
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {"--crash-with", "SIGABRT", folder, "3"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    const QStringList notes = QDir(folder).entryList({"crash_*.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.mid(0, 2), old.mid(2));
    QVERIFY(!old.contains(notes.at(2)));
    QVERIFY(QFile::exists(folder + "/keep.log"));
}

void TstPlatformProcesses::waitingTrackingEventsAreBounded()
{
    track::PendingLines lines(3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("3 events wait, dropping the oldest"));
    for (const char *l : {"a", "b", "c", "d", "e"})
        lines.append(l);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.dropped(), 2);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped 2 tracking events"));
    QCOMPARE(lines.takeAll(), (QList<QByteArray>{"c", "d", "e"}));
    QCOMPARE(lines.dropped(), 0);
    // Nothing dropped, nothing logged; a new shortage is logged afresh.
    lines.append("f");
    QCOMPARE(lines.takeAll(), QList<QByteArray>{"f"});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropping the oldest"));
    for (const char *l : {"g", "h", "i", "j"})
        lines.append(l);
    QCOMPARE(lines.dropped(), 1);
}

namespace {
// A socket file as a process leaves it when it dies without removing it.
bool leaveSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray local = QFile::encodeName(path);
    qstrncpy(addr.sun_path, local.constData(), sizeof(addr.sun_path));
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}
}  // namespace

// As the control socket: in this user's private folder, or not at all.
void TstPlatformProcesses::trackingSocketOnlyInAPrivateFolder()
{
    zortest::TempHome home;
    const QString address = track::trackSocketAddress(4242, "ab12");
    QCOMPARE(address, home.runtimeDir() + "/zor_track_4242_ab12");

    // A runtime folder others may enter, and no cache folder to make one in.
    QTemporaryDir shared;
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther);
    QFile blocker(shared.filePath("cache"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", shared.path().toUtf8());
    qputenv("XDG_CACHE_HOME", shared.filePath("cache").toUtf8());
    const QString refused = track::trackSocketAddress(4242, "ab12");
    qputenv("XDG_CACHE_HOME", oldCache);
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
}

// Sockets of processes that no longer run go; a running process's, other
// names and files that are not sockets stay.
void TstPlatformProcesses::staleTrackingSocketsAreRemoved()
{
    QTemporaryDir folder;
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QVERIFY(zortest::waitUntil([&] { return !alive(deadPid); }, 5000));
    const QString stale = QStringLiteral("zor_track_%1_0a1b2c").arg(deadPid);
    const QString ours = QStringLiteral("zor_track_%1_3d4e5f").arg(QCoreApplication::applicationPid());
    const QString other = QStringLiteral("zor_other_%1_0a1b2c").arg(deadPid);
    const QString plainFile = QStringLiteral("zor_track_%1_6a7b").arg(deadPid);
    for (const QString &name : {stale, ours, other})
        QVERIFY(leaveSocket(folder.filePath(name)));
    QFile f(folder.filePath(plainFile));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QCOMPARE(track::removeStaleTrackSockets(folder.path()), 1);
    QStringList left = QDir(folder.path()).entryList(QDir::System | QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected{ours, other, plainFile};
    expected.sort();
    QCOMPARE(left, expected);
}

// A process that sets the reporter up and then dies of a fatal signal.
static int crashNow(const QString &signal, const QString &folder, int maxDumps)
{
    if (!CrashVault_SDK::StartCrash("20", "Debian test 12, kernel linux 6.1", "1.6.7.0", folder, maxDumps, 2))
        return 2;
    CrashVault_SDK::setUserInfo("stu-42", "tok-not-an-id");
    CrashVault_SDK::enterLive("1001", "course");
    ::raise(signal == QLatin1String("SIGSEGV") ? SIGSEGV : SIGABRT);
    return 3;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--crash-with"))
        return crashNow(args.at(2), args.at(3), args.size() > 4 ? args.at(4).toInt() : 255);
    TstPlatformProcesses t;
    return QTest::qExec(&t, argc, argv);
}

// The tracking process reads its key from its standard input: one short
// line, given in time; anything else is no key.
void TstPlatformProcesses::trackingKeyLine_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("key");
    const QByteArray key(32, 'a');
    QTest::newRow("key line") << key + "\n" << false << key;
    QTest::newRow("key line, more after it") << key + "\nrest" << true << key;
    QTest::newRow("closed before the line ends") << key << true << QByteArray();
    QTest::newRow("closed at once") << QByteArray() << true << QByteArray();
    QTest::newRow("longer than a key") << key + "b\n" << false << QByteArray();
    QTest::newRow("nothing in time") << QByteArray() << false << QByteArray();
}

void TstPlatformProcesses::trackingKeyLine()
{
    QFETCH(QByteArray, written);
    QFETCH(bool, closed);
    QFETCH(QByteArray, key);
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    QCOMPARE(::write(fds[1], written.constData(), size_t(written.size())), ssize_t(written.size()));
    if (closed)
        ::close(fds[1]);
    QCOMPARE(track::readKeyLine(fds[0], 300), key);
    ::close(fds[0]);
    if (!closed)
        ::close(fds[1]);
}

#include "tst_platform_processes.moc"
