#include "ZorLog.h"

#include "TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TstZorLog : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ZorLog::destroyInstance(); }
    void createsMissingFolderAndWritesOneLinePerCall();
    void rejectsUnusableFile();
    void linesFromManyThreadsStayWhole();
};

void TstZorLog::createsMissingFolderAndWritesOneLinePerCall()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/a/b/logs";
    QVERIFY(ZorLog::getInstance()->setLogFileInfo(folder, "log_x.txt"));
    ZorLog::getInstance()->trace(nullptr, 0, nullptr, "%s", "first");
    ZorLog::getInstance()->trace(__FILE__, __LINE__, "fn", "%s %d", "second", 2);
    ZorLog::getInstance()->flush();
    const QList<QByteArray> lines = zortest::readFile(folder + "/log_x.txt").split('\n');
    QCOMPARE(lines.size(), 3);   // two lines and the empty rest after the last newline
    QVERIFY(lines.at(0).endsWith("] first"));
    QVERIFY(lines.at(1).endsWith("] second 2"));
    QVERIFY(lines.at(2).isEmpty());
}

void TstZorLog::rejectsUnusableFile()
{
    QTemporaryDir dir;
    QVERIFY(!ZorLog::getInstance()->setLogFileInfo(QString(), "x.txt"));
    QVERIFY(!ZorLog::getInstance()->setLogFileInfo(dir.path(), QString()));
    // A folder that is a file cannot be made.
    QFile blocker(dir.path() + "/file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!ZorLog::getInstance()->setLogFileInfo(dir.path() + "/file/sub", "x.txt"));
}

void TstZorLog::linesFromManyThreadsStayWhole()
{
    QTemporaryDir dir;
    QVERIFY(ZorLog::getInstance()->setLogFileInfo(dir.path(), "t.txt"));
    const QByteArray payload(3000, 'p');
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([t, payload] {
            for (int i = 0; i < 200; ++i)
                ZorLog::getInstance()->trace(nullptr, 0, nullptr, "%d:%s", t, payload.constData());
        });
        threads.last()->start();
    }
    for (QThread *th : threads) {
        QVERIFY(th->wait(20000));
        delete th;
    }
    ZorLog::getInstance()->flush();
    const QList<QByteArray> lines = zortest::readFile(dir.path() + "/t.txt").split('\n');
    QCOMPARE(lines.size(), 801);
    for (int i = 0; i < 800; ++i)
        QVERIFY2(lines.at(i).endsWith(payload), "a line was interleaved with another");
}

QTEST_GUILESS_MAIN(TstZorLog)
#include "tst_zorlog.moc"
