// The classroom starter against a recording stand-in child: the start
// parameter and where it travels, the control server's names and its one
// client, the control messages, the child's end and its output lines; and
// once against the real classroom and the development service.
#include "DevServiceFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "Context.h"
#include "PrivateSocket.h"
#include "ZorSubProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace {

QString startFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/zor_kx_student/data.json";
}

QList<QJsonObject> records(const QString &path)
{
    QList<QJsonObject> out;
    for (const QByteArray &line : zortest::readFile(path).split('\n'))
        if (!line.trimmed().isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    return out;
}

const QJsonObject kLesson{{"type", 2}, {"planId", "1001"}, {"oltoken", "secret-ol"}, {"token", "secret-token"},
                          {"version", "0.0.1"}, {"host", "page-host"}, {"title", "Lesson"}};

}  // namespace

class ClassroomStarterTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startParameterReachesChildByFileOnly();
    void secondStartBeforeConnectEndsFirstChild();
    void startWhileConnectedDoesNothing();
    void foreignClientIsRefused();
    void nameTakenInSharedTempFolderDoesNotStopStart();
    void controlMessages_data();
    void controlMessages();
    void childEndShowsWindowAndReportsExitCode_data();
    void childEndShowsWindowAndReportsExitCode();
    void leaveMessageWrittenJustBeforeTheEndIsRead();
    void childOutputIsLoggedLineByLine();
    void unwritableStartFileStartsNothing();
    void realClassroomConnectsAndEntersRoom();

private:
    void setMode(const QString &mode, const QString &lines = {}, int exitCode = 0, int exitAfter = 60000);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_record;
};

void ClassroomStarterTest::setMode(const QString &mode, const QString &lines, int exitCode, int exitAfter)
{
    qputenv("STAND_IN_MODE", mode.toUtf8());
    qputenv("STAND_IN_LINES", lines.toUtf8());
    qputenv("STAND_IN_EXIT", QByteArray::number(exitCode));
    qputenv("STAND_IN_EXIT_AFTER", QByteArray::number(exitAfter));
}

void ClassroomStarterTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_record = m_dir->filePath("record.jsonl");
    qputenv("STAND_IN_RECORD", m_record.toUtf8());
    QFile::remove(startFile());
    ContextData &c = *Context::instance()->data();
    c.host = "https://service.example/";
    c.courseInfoUrl = "https://service.example/enter";
    c.startSingleVideoUrl = "https://service.example/start";
    c.endSingleVideoUrl = "https://service.example/stop";
    c.getUploadConfigUrl = "https://service.example/upload";
    c.logFileName = "student_1.txt";
    c.evaluationUrl = "https://service.example/eval";
    c.getOlMaidianUrl = "https://service.example/track";
    c.urlArray = QJsonArray{QJsonObject{{"name", "getThumbsUpList"}, {"url", "https://service.example/thumbs"}}};
    c.dpiEnabled = true;
}

void ClassroomStarterTest::cleanup() { m_dir.reset(); }

void ClassroomStarterTest::startParameterReachesChildByFileOnly()
{
    setMode("connect", "", 0, 300);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QVERIFY2(QFileInfo(starter.program()).isAbsolute(), "the classroom is started by absolute path");
    QSignalSpy reset(&starter, &ZorSubProcess::notifyReset);
    starter.startClassroom(kLesson);
    const QString firstName = starter.serverName();
    QVERIFY2(QRegularExpression("^ZSTU_\\d{7}_\\d+$").match(firstName).hasMatch(), qPrintable(firstName));

    QVERIFY(zortest::waitUntil([&] { return starter.isConnected(); }, 10000));
    QVERIFY2(!QFile::exists(startFile()), "the start parameter file is deleted once the classroom has connected");
    QVERIFY(zortest::waitUntil([&] { return reset.count() == 1; }, 10000));

    const QList<QJsonObject> rec = records(m_record);
    QCOMPARE(rec.size(), 1);
    QCOMPARE(rec.first().value("args").toArray().size(), 0);
    QCOMPARE(rec.first().value("mode").toInt(), 0x0600);
    const QJsonObject p = QJsonDocument::fromJson(rec.first().value("param").toString().toUtf8()).object();
    const QJsonObject expected{
        {"bizId", 5}, {"dpi", "open"}, {"ipcName", firstName}, {"version", "1.6.7.0"},
        {"host", "https://service.example/"}, {"enterRoomUrl", "https://service.example/enter"},
        {"startSingleRecord", "https://service.example/start"}, {"stopSingleRecord", "https://service.example/stop"},
        {"strGetUploadConfigUrl", "https://service.example/upload"}, {"strLogPath", "student_1.txt"},
        {"classEvaluationUrl", "https://service.example/eval"}, {"strOlMaiDianUrl", "https://service.example/track"},
        {"urlArray", Context::instance()->data()->urlArray}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(p.value(it.key()) == it.value(), qPrintable("key " + it.key()));
    QCOMPARE(p.value("token").toString(), QString("secret-token"));
    QCOMPARE(p.value("title").toString(), QString("Lesson"));

    // The next start numbers its server one higher.
    setMode("connect", "", 0, 100);
    starter.startClassroom(kLesson);
    const int n1 = firstName.section('_', 2).toInt();
    QCOMPARE(starter.serverName().section('_', 2).toInt(), n1 + 1);
    QVERIFY(zortest::waitUntil([&] { return reset.count() == 2; }, 10000));
}

void ClassroomStarterTest::secondStartBeforeConnectEndsFirstChild()
{
    setMode("stubborn");
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QSignalSpy visible(&starter, &ZorSubProcess::setApplicationVisible);
    starter.startClassroom(kLesson);
    QVERIFY(zortest::waitUntil([&] { return records(m_record).size() == 1; }, 10000));
    QPointer<QProcess> first = starter.child();
    const QString firstName = starter.serverName();

    setMode("connect", "", 0, 200);
    QElapsedTimer timer;
    timer.start();
    starter.startClassroom(kLesson);
    QVERIFY2(timer.elapsed() >= 900, "a child that ignores the request to end gets 1000 ms before it is killed");
    QVERIFY(starter.child() != first.data());
    QVERIFY(starter.serverName() != firstName);
    QVERIFY(zortest::waitUntil([&] { return starter.isConnected(); }, 10000));
    QVERIFY2(visible.isEmpty(), "the ended first child neither shows nor reloads the window");
    QVERIFY(zortest::waitUntil([&] { return !starter.isConnected(); }, 10000));
}

void ClassroomStarterTest::startWhileConnectedDoesNothing()
{
    setMode("connect", "{\"type\":\"enterRoom\"}", 0, 1500);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    starter.startClassroom(kLesson);
    QVERIFY(zortest::waitUntil([&] { return starter.isConnected(); }, 10000));
    QProcess *child = starter.child();
    const QString name = starter.serverName();
    starter.startClassroom(kLesson);
    QCOMPARE(starter.child(), child);
    QCOMPARE(starter.serverName(), name);
    QVERIFY2(!QFile::exists(startFile()), "no start parameter is written for a refused start");
    QCOMPARE(records(m_record).size(), 1);
    QVERIFY(zortest::waitUntil([&] { return !starter.isConnected(); }, 10000));
}

void ClassroomStarterTest::foreignClientIsRefused()
{
    setMode("stubborn");
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    starter.startClassroom(kLesson);
    QLocalSocket foreign;
    foreign.connectToServer(zor::ipc::privateSocketAddress(starter.serverName()));
    QVERIFY(foreign.waitForConnected(3000));
    QVERIFY2(zortest::waitUntil([&] { return foreign.state() == QLocalSocket::UnconnectedState; }, 5000),
             "a client that is not the started classroom is dropped");
    QVERIFY(!starter.isConnected());
    QVERIFY2(QFile::exists(startFile()), "the start parameter stays for the real classroom");
    QVERIFY(QFileInfo(QDir::tempPath()).exists());
    QVERIFY((QFileInfo(startFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup)) == 0);
}

// Anyone may create names in the shared temporary folder. Here every name
// the next start may use (its number is known, its time is one of the next
// seconds) is taken there first, as a directory nobody can remove.
void ClassroomStarterTest::nameTakenInSharedTempFolderDoesNotStopStart()
{
    QTemporaryDir shared;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.path().toUtf8());
    const int next = ZorSubProcess::makeControlServerName().section('_', 2).toInt() + 1;
    const QTime now = QTime::currentTime();
    for (int ms = 0; ms < 4000; ++ms) {
        const QString name = QStringLiteral("ZSTU_%1_%2").arg(now.addMSecs(ms).toString("mmsszzz")).arg(next);
        QVERIFY(QDir(shared.path()).mkdir(name));
    }

    setMode("connect", "", 0, 300);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QSignalSpy failed(&starter, &ZorSubProcess::startFailed);
    starter.startClassroom(kLesson);
    const QString name = starter.serverName();
    QVERIFY2(QFileInfo(shared.filePath(name)).isDir(), qPrintable(name));   // the squat was in the way
    QVERIFY2(zortest::waitUntil([&] { return starter.isConnected(); }, 10000),
             failed.isEmpty() ? "not connected" : qPrintable(failed.first().first().toString()));
    qputenv("TMPDIR", oldTmp);
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");

    // The name the classroom is given keeps its form; the socket lies in a
    // folder of this user's that no one else may enter.
    QVERIFY(QRegularExpression("^ZSTU_\\d{7}_\\d+$").match(name).hasMatch());
    const QFileInfo folder(QFileInfo(zor::ipc::privateSocketAddress(name)).path());
    QCOMPARE(folder.ownerId(), uint(geteuid()));
    QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(!folder.isSymLink());
}

void ClassroomStarterTest::controlMessages_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<int>("evaluation");
    QTest::addColumn<int>("resets");  // before the child ends
    QTest::newRow("enterRoom hides") << R"({"type":"enterRoom"})" << 1 << 0 << 0;
    QTest::newRow("leaveRoom with empty evaluationUrl") << R"({"type":"leaveRoom","evaluationUrl":"","sid":"s1"})" << 0 << 1 << 1;
    QTest::newRow("leaveRoom without evaluationUrl") << R"({"type":"leaveRoom","sid":"s1"})" << 0 << 0 << 1;
    QTest::newRow("two messages in one read") << R"({"type":"enterRoom"}|{"type":"leaveRoom","evaluationUrl":"x"})" << 1 << 1 << 1;
    QTest::newRow("not JSON and unknown types") << R"(nonsense|{"type":"other"}|[1])" << 0 << 0 << 0;
}

void ClassroomStarterTest::controlMessages()
{
    QFETCH(QString, lines);
    QFETCH(int, hidden);
    QFETCH(int, evaluation);
    QFETCH(int, resets);
    setMode("connect", lines, 0, 1500);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QStringList order;
    connect(&starter, &ZorSubProcess::setApplicationVisible, this, [&](bool v) { order << (v ? "show" : "hide"); });
    connect(&starter, &ZorSubProcess::notifySwitchEvaluationPage, this, [&] { order << "evaluate"; });
    connect(&starter, &ZorSubProcess::notifyReset, this, [&] { order << "reset"; });
    starter.startClassroom(kLesson);
    QVERIFY(zortest::waitUntil([&] { return order.contains("show"); }, 10000));
    const QStringList beforeEnd = order.mid(0, order.indexOf("show"));
    QCOMPARE(beforeEnd.count("hide"), hidden);
    QCOMPARE(beforeEnd.count("evaluate"), evaluation);
    QCOMPARE(beforeEnd.count("reset"), resets);
    if (evaluation)
        QVERIFY2(beforeEnd.indexOf("evaluate") < beforeEnd.indexOf("reset"), "the evaluation goes before the reset");
}

void ClassroomStarterTest::childEndShowsWindowAndReportsExitCode_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("type");
    QTest::newRow("101") << 101 << "getInfo";
    QTest::newRow("102") << 102 << "needUpdate";
    QTest::newRow("0") << 0 << "";
}

void ClassroomStarterTest::childEndShowsWindowAndReportsExitCode()
{
    QFETCH(int, exitCode);
    QFETCH(QString, type);
    setMode("connect", R"({"type":"enterRoom"})", exitCode, 200);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QStringList order;
    QJsonObject cmd;
    connect(&starter, &ZorSubProcess::setApplicationVisible, this, [&](bool v) { order << (v ? "show" : "hide"); });
    connect(&starter, &ZorSubProcess::notifyReset, this, [&] { order << "reset"; });
    connect(&starter, &ZorSubProcess::cmdArrvied, this, [&](const QJsonObject &o) { order << "cmd"; cmd = o; });
    starter.startClassroom(kLesson);
    QVERIFY(zortest::waitUntil([&] { return order.contains("reset"); }, 10000));
    QTest::qWait(50);
    QStringList expected{"hide", "show", "reset"};
    if (!type.isEmpty())
        expected << "cmd";
    QCOMPARE(order, expected);
    QCOMPARE(cmd.value("type").toString(), type);
    if (!type.isEmpty())
        QCOMPARE(cmd.value("state").toInt(-1), 0);
    QVERIFY(!starter.isConnected());
}

// The classroom writes its leave message and ends at once; the end can be
// seen before the message is read. Here the event loop hears of both only
// after the child is gone.
void ClassroomStarterTest::leaveMessageWrittenJustBeforeTheEndIsRead()
{
    setMode("connect", R"({"type":"enterRoom"})", 0, 300);
    qputenv("STAND_IN_LAST_LINE", R"({"type":"leaveRoom","evaluationUrl":"https://service.example/eval","sid":"s9"})");
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QStringList order;
    connect(&starter, &ZorSubProcess::setApplicationVisible, this, [&](bool v) { order << (v ? "show" : "hide"); });
    connect(&starter, &ZorSubProcess::notifySwitchEvaluationPage, this, [&] { order << "evaluate"; });
    starter.startClassroom(kLesson);
    QVERIFY(zortest::waitUntil([&] { return order.contains("hide"); }, 10000));
    QFile record(m_record);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const qint64 pid = QJsonDocument::fromJson(record.readLine()).object().value("pid").toVariant().toLongLong();
    QVERIFY(pid > 0);
    // Block this thread (no events) until the child has ended.
    QDeadlineTimer deadline(10000);
    auto gone = [pid] {
        QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = status.readAll();
        const int close = text.lastIndexOf(')');
        return close > 0 && text.mid(close + 2, 1) == "Z";
    };
    while (!gone() && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY2(gone(), "the stand-in ended");
    QVERIFY(zortest::waitUntil([&] { return order.contains("show"); }, 10000));
    QTest::qWait(100);
    qunsetenv("STAND_IN_LAST_LINE");
    QVERIFY2(order.contains("evaluate"), qPrintable(order.join(' ')));
    QVERIFY2(order.indexOf("evaluate") < order.indexOf("show"), qPrintable(order.join(' ')));
}

void ClassroomStarterTest::childOutputIsLoggedLineByLine()
{
    qputenv("STAND_IN_OUTPUT", "a\\rb\\nc");
    setMode("output", "", 0);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QSignalSpy reset(&starter, &ZorSubProcess::notifyReset);
    QTest::ignoreMessage(QtInfoMsg, "SubProcess: a");
    QTest::ignoreMessage(QtInfoMsg, "SubProcess: b");
    QTest::ignoreMessage(QtInfoMsg, "SubProcess: c");
    starter.startClassroom(kLesson);
    QVERIFY(zortest::waitUntil([&] { return reset.count() == 1; }, 10000));
}

void ClassroomStarterTest::unwritableStartFileStartsNothing()
{
    // A folder where the file should be: it cannot be written.
    QDir().mkpath(startFile());
    setMode("connect", "", 0, 100);
    ZorSubProcess starter;
    starter.setProgram(STAND_IN);
    QSignalSpy failed(&starter, &ZorSubProcess::startFailed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write the start parameter"));
    starter.startClassroom(kLesson);
    QDir(startFile()).removeRecursively();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(starter.child(), nullptr);
    QTest::qWait(300);
    QVERIFY(records(m_record).isEmpty());
}

void ClassroomStarterTest::realClassroomConnectsAndEntersRoom()
{
    zortest::DevServiceProcess service({"--no-control", "--plain-urls"});
    QVERIFY2(service.start(), qPrintable(service.output()));
    QJsonObject lesson = service.startParameter();
    ContextData &c = *Context::instance()->data();
    c.host = service.httpBase() + "/";
    c.courseInfoUrl = lesson.value("enterRoomUrl").toString();
    c.startSingleVideoUrl = lesson.value("startSingleRecord").toString();
    c.endSingleVideoUrl = lesson.value("stopSingleRecord").toString();
    c.getUploadConfigUrl = lesson.value("strGetUploadConfigUrl").toString();
    c.evaluationUrl = lesson.value("classEvaluationUrl").toString();
    c.getOlMaidianUrl = lesson.value("strOlMaiDianUrl").toString();
    c.urlArray = lesson.value("urlArray").toArray();

    ZorSubProcess starter;
    starter.setProgram(zortest::appDir() + QStringLiteral("/ZorLiveRoomStu"));
    QSignalSpy visible(&starter, &ZorSubProcess::setApplicationVisible);
    starter.startClassroom(lesson);
    QVERIFY2(zortest::waitUntil([&] { return starter.isConnected(); }, 30000), "the classroom connects");
    QVERIFY(!QFile::exists(startFile()));
    QVERIFY2(zortest::waitUntil([&] { return !visible.isEmpty(); }, 30000), "the classroom reports entering its room");
    QCOMPARE(visible.first().first().toBool(), false);
    QVERIFY(starter.child()->arguments().isEmpty());
    starter.child()->terminate();
    QVERIFY(zortest::waitUntil([&] { return visible.count() == 2; }, 15000));
    QCOMPARE(visible.last().first().toBool(), true);
}

int main(int argc, char **argv)
{
    zortest::TempHome home;
    qputenv("XDG_CACHE_HOME", (home.home() + "/.cache").toUtf8());
    QApplication app(argc, argv);
    ClassroomStarterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classroom_starter.moc"
