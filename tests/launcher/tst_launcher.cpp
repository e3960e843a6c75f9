// bootrun: the config.ini reader, the program checks and the start itself.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>

#include "BootConfig.h"
#include "Launcher.h"
#include "TestEnv.h"
#include "Wait.h"

using namespace bootrun;

namespace {

struct ReportedErrors {
    QStringList captions, texts;
    ErrorReporter reporter()
    {
        return [this](const std::string &caption, const std::string &text) {
            captions << QString::fromStdString(caption);
            texts << QString::fromStdString(text);
        };
    }
};

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

bool placeStub(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return QFile::copy(QStringLiteral(STUB_PROGRAM), path);
}

// Reaps a direct child within a bound.
bool reap(long pid)
{
    return zortest::waitUntil([pid] { return waitpid(pid_t(pid), nullptr, WNOHANG) == pid; }, 15000);
}

}  // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void readsVersionSection_data();
    void readsVersionSection();
    void stringHelpers();
    void acceptsOnlyVersionsAndFileNames_data();
    void acceptsOnlyVersionsAndFileNames();
    void readsWholeFileInChunks();
    void startsProgramOfInstalledVersionWithoutArguments();
    void refusesAndReports_data();
    void refusesAndReports();
    void bootrunReturnsAtOnceWithZero();
    void bootrunReportsOnStandardErrorWithoutDisplay_data();
    void bootrunReportsOnStandardErrorWithoutDisplay();
};

void TestLauncher::readsVersionSection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("ver");

    QTest::newRow("as written by the programs") << QByteArray("[version]\nname=stu\nver=1.0.3.27\nnumber=27\n")
                                               << QByteArray("stu") << QByteArray("1.0.3.27");
    QTest::newRow("byte-order mark in front") << QByteArray("\xEF\xBB\xBF[version]\nname=stu\nver=1.2\n")
                                             << QByteArray("stu") << QByteArray("1.2");
    QTest::newRow("comment and another section in front")
        << QByteArray("; installer\n[paths]\nroot=x\n\n[version]\nver=2.0\nname=stu\n")
        << QByteArray("stu") << QByteArray("2.0");
    QTest::newRow("CRLF line ends") << QByteArray("[version]\r\nname=stu\r\nver=1.2.3.4\r\n")
                                   << QByteArray("stu") << QByteArray("1.2.3.4");
    QTest::newRow("outer blanks trimmed") << QByteArray("[version]\n  name=stu\t\n ver=1.2 \n")
                                         << QByteArray("stu") << QByteArray("1.2");
    QTest::newRow("blanks around equals not recognised") << QByteArray("[version]\nname = stu\nver=1.2\n")
                                                        << QByteArray() << QByteArray("1.2");
    QTest::newRow("empty value skipped") << QByteArray("[version]\nname=\nver=1.2\n")
                                        << QByteArray() << QByteArray("1.2");
    QTest::newRow("three pieces skipped") << QByteArray("[version]\nname=a=b\nver=1.2\n")
                                         << QByteArray() << QByteArray("1.2");
    QTest::newRow("leading equals still two pieces") << QByteArray("[version]\n=name=stu\nver=1.2\n")
                                                    << QByteArray("stu") << QByteArray("1.2");
    QTest::newRow("key case matters") << QByteArray("[version]\nName=stu\nVer=1.2\n")
                                     << QByteArray() << QByteArray();
    QTest::newRow("second ver before name wins") << QByteArray("[version]\nver=1.1\nver=1.2\nname=stu\n")
                                                << QByteArray("stu") << QByteArray("1.2");
    QTest::newRow("scan stops once both seen") << QByteArray("[version]\nver=1.1\nname=stu\nver=1.2\n")
                                              << QByteArray("stu") << QByteArray("1.1");
    QTest::newRow("next header on the value's line cuts a character")
        << QByteArray("[version]\nname=stu\nver=1.2.3.4[next]\n") << QByteArray("stu") << QByteArray("1.2.3.");
    QTest::newRow("section ends at next header") << QByteArray("[version]\nname=stu\n[other]\nver=1.2\n")
                                                << QByteArray("stu") << QByteArray();
    QTest::newRow("header followed by header") << QByteArray("[version][other]\nname=stu\nver=1.2\n")
                                              << QByteArray() << QByteArray();
    QTest::newRow("no section") << QByteArray("name=stu\nver=1.2\n") << QByteArray() << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("header at the very end") << QByteArray("x\n[version]") << QByteArray() << QByteArray();
}

void TestLauncher::readsVersionSection()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, ver);
    const VersionEntry e = parseVersionSection(content.toStdString());
    QCOMPARE(QByteArray::fromStdString(e.name), name);
    QCOMPARE(QByteArray::fromStdString(e.ver), ver);
}

void TestLauncher::stringHelpers()
{
    using V = std::vector<std::string>;
    QCOMPARE(splitString("a==b", "="), (V{"a", "b"}));
    QCOMPARE(splitString("=a=", "="), (V{"a"}));
    QCOMPARE(splitString("a\r\n\r\nb", "\r\n"), (V{"a", "b"}));
    QCOMPARE(splitString("", "\n"), V{});
    QCOMPARE(splitString("===", "="), V{});
    // The scan continues behind each replacement: no endless growth.
    QCOMPARE(replaceAll("aaa", "a", "aa"), std::string("aaaaaa"));
    QCOMPARE(replaceAll("C:\\inst\\bootrun", "\\", "/"), std::string("C:/inst/bootrun"));
    QCOMPARE(trimWhitespace(" \t\r\n"), std::string());
    QCOMPARE(trimWhitespace("\tver=1 2\r"), std::string("ver=1 2"));
}

void TestLauncher::acceptsOnlyVersionsAndFileNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isVersion");
    QTest::addColumn<bool>("isFileName");
    QTest::newRow("four parts") << "1.0.3.27" << true << true;
    QTest::newRow("one part") << "7" << true << true;
    QTest::newRow("program name") << "zorjw1v1_Student" << false << true;
    QTest::newRow("parent") << ".." << false << false;
    QTest::newRow("dot") << "." << false << false;
    QTest::newRow("climbing version") << "../x" << false << false;
    QTest::newRow("leading dot") << ".1" << false << true;
    QTest::newRow("trailing dot") << "1." << false << true;
    QTest::newRow("double dot") << "1..2" << false << true;
    QTest::newRow("absolute") << "/usr/bin/sh" << false << false;
    QTest::newRow("backslash") << "a\\b" << false << false;
    QTest::newRow("control character") << "a\nb" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestLauncher::acceptsOnlyVersionsAndFileNames()
{
    QFETCH(QString, text);
    QFETCH(bool, isVersion);
    QFETCH(bool, isFileName);
    QCOMPARE(isVersionText(text.toStdString()), isVersion);
    QCOMPARE(isPlainFileName(text.toStdString()), isFileName);
}

void TestLauncher::readsWholeFileInChunks()
{
    QTemporaryDir dir;
    QByteArray content;
    for (int i = 0; content.size() < 3 * 10240; ++i)
        content += "; padding line " + QByteArray::number(i) + "\n";
    content.truncate(2 * 10240);  // exactly two full chunks
    content += "[version]\nname=stu\nver=1.2\n";
    QVERIFY(writeFile(dir.filePath("config.ini"), content));
    QCOMPARE(QByteArray::fromStdString(readFileToString(dir.filePath("config.ini").toStdString())), content);
    QVERIFY(readFileToString(dir.filePath("missing.ini").toStdString()).empty());

    // A limit: a file over it is not read past the limit and gives nothing.
    bool tooLarge = true;
    QCOMPARE(QByteArray::fromStdString(readFileToString(dir.filePath("config.ini").toStdString(),
                                                        size_t(content.size()), &tooLarge)),
             content);
    QVERIFY(!tooLarge);
    QVERIFY(readFileToString(dir.filePath("config.ini").toStdString(), size_t(content.size() - 1), &tooLarge)
                .empty());
    QVERIFY(tooLarge);
}

void TestLauncher::startsProgramOfInstalledVersionWithoutArguments()
{
    QTemporaryDir dir;
    QVERIFY(placeStub(dir.filePath("1.0.3.27/zorjw1v1_Student")));
    QVERIFY(writeFile(dir.filePath("config.ini"), "[version]\r\nname=zorjw1v1_Student\r\nver=1.0.3.27\r\nnumber=27\r\n"));

    ReportedErrors errors;
    const long pid = runLauncher(dir.filePath("bootrun").toStdString(), errors.reporter());
    QVERIFY(pid > 0);
    QVERIFY(errors.texts.isEmpty());
    const QString started = dir.filePath("1.0.3.27/started.txt");
    QVERIFY(zortest::waitForFile(started, 10000));
    QCOMPARE(zortest::readFile(started), QByteArray("0\n"));
    QVERIFY(reap(pid));
}

void TestLauncher::refusesAndReports_data()
{
    QTest::addColumn<QByteArray>("config");  // empty: no config.ini at all
    QTest::addColumn<QString>("stubAt");     // relative to the outer folder; launcher sits in "inst/"
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("linkAt");     // a symbolic link to the stub, when not empty

    QTest::newRow("no config.ini") << QByteArray() << "inst/1.2/stu" << true << QString();
    QTest::newRow("empty config.ini") << QByteArray("\n") << "inst/1.2/stu" << true << QString();
    QTest::newRow("no name") << QByteArray("[version]\nver=1.2\n") << "inst/1.2/stu" << true << QString();
    QTest::newRow("no version") << QByteArray("[version]\nname=stu\n") << "inst/stu" << true << QString();
    QTest::newRow("version climbing out") << QByteArray("[version]\nname=stu\nver=../x\n") << "x/stu" << true << QString();
    QTest::newRow("name with a path") << QByteArray("[version]\nname=../stu\nver=1.2\n") << "inst/stu" << true << QString();
    QTest::newRow("program missing") << QByteArray("[version]\nname=stu\nver=1.3\n") << "inst/1.2/stu" << true << QString();
    QTest::newRow("program not executable") << QByteArray("[version]\nname=stu\nver=1.2\n") << "inst/1.2/stu" << false << QString();
    // A valid section at the top of a 2 MiB file: the file is refused whole.
    QTest::newRow("config.ini over 1 MiB")
        << QByteArray("[version]\nname=stu\nver=1.2\n" + QByteArray(2 * 1024 * 1024, ';')) << "inst/1.2/stu" << true
        << QString();
    QTest::newRow("program links out of the folder") << QByteArray("[version]\nname=stu\nver=1.2\n") << "x/stu"
                                                     << true << "inst/1.2/stu";
}

void TestLauncher::refusesAndReports()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, stubAt);
    QFETCH(bool, executable);
    QFETCH(QString, linkAt);
    QTemporaryDir dir;
    QVERIFY(placeStub(dir.filePath(stubAt)));
    if (!linkAt.isEmpty()) {
        QDir().mkpath(QFileInfo(dir.filePath(linkAt)).absolutePath());
        QVERIFY(QFile::link(dir.filePath(stubAt), dir.filePath(linkAt)));
    }
    if (!executable)
        QVERIFY(QFile::setPermissions(dir.filePath(stubAt), QFile::ReadOwner | QFile::WriteOwner));
    QDir().mkpath(dir.filePath("inst/1.2"));
    if (!config.isEmpty())
        QVERIFY(writeFile(dir.filePath("inst/config.ini"), config));

    ReportedErrors errors;
    const long pid = runLauncher(dir.filePath("inst/bootrun").toStdString(), errors.reporter());
    if (pid > 0)
        reap(pid);
    QCOMPARE(pid, -1L);
    QCOMPARE(errors.captions, QStringList{QString::fromUtf8(kErrorCaption)});
    QCOMPARE(errors.texts, QStringList{QStringLiteral("启动失败,去官网重新下载安装或直接联系客服")});
    QVERIFY(!QFile::exists(QFileInfo(dir.filePath(stubAt)).absolutePath() + "/started.txt"));
}

namespace {

// A copy of bootrun inside `dir`, run with no display (or one that cannot be
// reached) so that its message goes to standard error.
QProcess *runBootrun(const QTemporaryDir &dir, QObject *parent, const QString &display = QString())
{
    const QString exe = dir.filePath("bootrun");
    if (!QFile::copy(QStringLiteral(BOOTRUN_PROGRAM), exe))
        return nullptr;
    auto *p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QDir::tempPath());  // the config is found beside the program, not here
    p->start(exe, QStringList());
    return p;
}

}  // namespace

void TestLauncher::bootrunReturnsAtOnceWithZero()
{
    QTemporaryDir dir;
    QVERIFY(placeStub(dir.filePath("2.0.0.5/stu")));
    QVERIFY(writeFile(dir.filePath("config.ini"), "[version]\nname=stu\nver=2.0.0.5\nnumber=5\n"));
    // The stub keeps running while "hold" exists: bootrun must end first.
    QVERIFY(writeFile(dir.filePath("2.0.0.5/hold"), "x"));

    QProcess *p = runBootrun(dir, this);
    QVERIFY(p);
    QVERIFY2(p->waitForFinished(5000), "bootrun waited for its child");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QVERIFY(p->readAllStandardError().isEmpty());
    QVERIFY(zortest::waitForFile(dir.filePath("2.0.0.5/started.txt"), 10000));
    QCOMPARE(zortest::readFile(dir.filePath("2.0.0.5/started.txt")), QByteArray("0\n"));
    QFile::remove(dir.filePath("2.0.0.5/hold"));
}

// A start that fails is reported and ends bootrun with status 1.
void TestLauncher::bootrunReportsOnStandardErrorWithoutDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("program");  // written as 2.0/stu, executable; null: none
    const QByteArray climbing("[version]\nname=stu\nver=../2.0\n");
    QTest::newRow("no display") << QString() << climbing << QByteArray();
    // Named but nobody listens there: no crash, the same message.
    QTest::newRow("display out of reach") << QStringLiteral(":%1").arg(9000 + QCoreApplication::applicationPid() % 500)
                                          << climbing << QByteArray();
    QTest::newRow("version folder missing") << QString() << QByteArray("[version]\nname=stu\nver=2.0.0.9\n")
                                            << QByteArray("#!/bin/sh\n");
    QTest::newRow("program cannot start: empty") << QString() << QByteArray("[version]\nname=stu\nver=2.0\n")
                                                 << QByteArray("");
    QTest::newRow("program cannot start: no interpreter")
        << QString() << QByteArray("[version]\r\nname=stu\r\nver=2.0\r\n") << QByteArray("#!/nonexistent/sh\n");
}

void TestLauncher::bootrunReportsOnStandardErrorWithoutDisplay()
{
    QFETCH(QString, display);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, program);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("config.ini"), config));
    if (!program.isNull()) {
        QVERIFY(writeFile(dir.filePath("2.0/stu"), program));
        QVERIFY(QFile::setPermissions(dir.filePath("2.0/stu"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcess *p = runBootrun(dir, this, display);
    QVERIFY(p);
    QVERIFY(p->waitForFinished(10000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 1);
    QVERIFY(QString::fromUtf8(p->readAllStandardError()).contains(QStringLiteral("错误: 启动失败,去官网重新下载安装或直接联系客服")));
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
