// The buffered log files: when lines reach the disk, and that none is lost
// when the process ends normally, ends itself with _exit, crashes or is told
// to terminate.
#include "BufferedLogFile.h"
#include "ZorLog.h"

#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using zor::log::BufferedLogFile;

class TstLog : public QObject {
    Q_OBJECT
private slots:
    void linesWaitThenReachTheFileWithinTheInterval();
    void urgentLinesAndFlushWriteAtOnce();
    void fullBufferWritesInOrderAndHugeLinesStayWhole();
    void reopeningWritesWaitingLinesToTheOldFile();
    void unopenedFileRefusesLines();
    void noLineIsLostWhenTheProcessEnds_data();
    void noLineIsLostWhenTheProcessEnds();
};

void TstLog::linesWaitThenReachTheFileWithinTheInterval()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.log");
    BufferedLogFile f;
    QVERIFY(f.open(path));
    QCOMPARE(f.path(), path);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(f.append("one\n"));
    QVERIFY(f.append("two\n"));
    const QByteArray early = zortest::readFile(path);
    // Lines are not written one by one. Checked only when the machine let
    // this thread read the file well inside the interval.
    if (clock.elapsed() < BufferedLogFile::kFlushIntervalMs / 2)
        QVERIFY2(early.isEmpty(), "each line went to the file on its own");
    QTRY_COMPARE_WITH_TIMEOUT(zortest::readFile(path), QByteArray("one\ntwo\n"), 5000);
    // The next line starts its own interval.
    QVERIFY(f.append("three\n"));
    QTRY_COMPARE_WITH_TIMEOUT(zortest::readFile(path), QByteArray("one\ntwo\nthree\n"), 5000);
}

void TstLog::urgentLinesAndFlushWriteAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.log");
    BufferedLogFile f;
    QVERIFY(f.open(path));
    QVERIFY(f.append("debug\n"));
    QVERIFY(f.append("warning\n", true));
    QCOMPARE(zortest::readFile(path), QByteArray("debug\nwarning\n"));
    QVERIFY(f.append("info\n"));
    f.flush();
    QCOMPARE(zortest::readFile(path), QByteArray("debug\nwarning\ninfo\n"));

    // ZorLog's flush is the message handlers' way to the same.
    ZorLog *log = ZorLog::getInstance();
    QVERIFY(log->setLogFileInfo(dir.path(), "z.log"));
    log->trace(nullptr, 0, nullptr, "%s", "Warning: w");
    log->flush();
    QVERIFY(zortest::readFile(dir.filePath("z.log")).endsWith("] Warning: w\n"));
    ZorLog::destroyInstance();
}

void TstLog::fullBufferWritesInOrderAndHugeLinesStayWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.log");
    BufferedLogFile f;
    QVERIFY(f.open(path));
    // Numbered lines of 1024 bytes: four buffers' worth, faster than any
    // disk, so both buffers fill and the writer has to wait its turn.
    const int perBuffer = int(BufferedLogFile::kCapacity / 1024);
    QByteArray expected;
    for (int i = 0; i < 4 * perBuffer; ++i) {
        QByteArray line = QByteArray::number(i).rightJustified(8, '0') + ' ';
        line += QByteArray(1023 - line.size(), 'x') + '\n';
        expected += line;
        QVERIFY(f.append(line));
    }
    // Full buffers go to the file without waiting for the interval's end.
    QTRY_VERIFY_WITH_TIMEOUT(zortest::readFile(path).size() >= 3 * perBuffer * 1024, 5000);
    const QByteArray huge = QByteArray(int(BufferedLogFile::kCapacity) + 10, 'h') + '\n';
    QVERIFY(f.append("before\n"));
    QVERIFY(f.append(huge));
    QVERIFY(f.append("last\n"));
    f.close();
    QVERIFY(!f.isOpen());
    QCOMPARE(zortest::readFile(path), expected + "before\n" + huge + "last\n");
}

void TstLog::reopeningWritesWaitingLinesToTheOldFile()
{
    QTemporaryDir dir;
    BufferedLogFile f;
    QVERIFY(f.open(dir.filePath("day1.log")));
    QVERIFY(f.append("old\n"));
    QVERIFY(f.open(dir.filePath("day2.log")));
    QVERIFY(f.append("new\n"));
    QCOMPARE(zortest::readFile(dir.filePath("day1.log")), QByteArray("old\n"));
    f.flush();
    QCOMPARE(zortest::readFile(dir.filePath("day2.log")), QByteArray("new\n"));
}

void TstLog::unopenedFileRefusesLines()
{
    QTemporaryDir dir;
    BufferedLogFile f;
    QVERIFY(!f.append("nowhere\n"));
    QVERIFY(f.open(dir.filePath("d.log")));
    QVERIFY(!f.open(dir.filePath("missing/folder/d.log")));  // the folder is not made
    QVERIFY(!f.isOpen());
    QVERIFY(f.path().isEmpty());
    QVERIFY(!f.append("nowhere\n"));
    QCOMPARE(zortest::readFile(dir.filePath("d.log")), QByteArray());
}

void TstLog::noLineIsLostWhenTheProcessEnds_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("crashes");
    QTest::addColumn<bool>("crashNote");
    QTest::newRow("return from main") << "return" << false << false;
    QTest::newRow("exit()") << "exit" << false << false;
    QTest::newRow("_exit through endSelf") << "endSelf" << false << false;
    QTest::newRow("log destroyed") << "destroy" << false << false;
    QTest::newRow("segmentation fault") << "segv" << true << false;
    QTest::newRow("abort") << "abort" << true << false;
    QTest::newRow("SIGTERM") << "term" << true << false;
    // The crash reporter comes after the log and hands the signal on.
    QTest::newRow("crash reporter, segmentation fault") << "vault-segv" << true << true;
    QTest::newRow("crash reporter, abort") << "vault-abort" << true << true;
}

void TstLog::noLineIsLostWhenTheProcessEnds()
{
    QFETCH(QString, ending);
    QFETCH(bool, crashes);
    QFETCH(bool, crashNote);
    QTemporaryDir dir;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(LOG_WRITER_CHILD), {ending, dir.path()});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus() == QProcess::CrashExit, crashes);
    if (!crashes)
        QCOMPARE(child.exitCode(), 0);
    const QByteArray log = zortest::readFile(dir.filePath("log.txt"));
    QCOMPARE(log.count('\n'), 3);
    QVERIFY2(log.contains("line 1\n") && log.contains("line 2\n") && log.endsWith("line 3\n"), log.constData());
    const QStringList notes = QDir(dir.filePath("dumps")).entryList({"crash_*.txt"}, QDir::Files);
    QCOMPARE(notes.size(), crashNote ? 1 : 0);
}

QTEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"
