#include "DownloadGuard.h"
#include "SafeUnpack.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TstUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void hostileHeadersAreRefused_data();
    void hostileHeadersAreRefused();

    // Download limits
    void announcedLengthAndTheTimeRules_data();
    void announcedLengthAndTheTimeRules();
};

// 7-Zip headers of a few hundred bytes that declare counts or sizes no
// package has: libarchive reserves memory from them (or gets none), then finds
// the archive damaged. The unpacker refuses with libarchive's reason and
// leaves the install folder as it was.
void TstUpdateCheck::hostileHeadersAreRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");  // a pattern
    // A header stored as a stream of 3e18 bytes, naming a file-name table of
    // as much: libarchive gets no memory for it.
    QTest::newRow("huge name table") << QByteArray::fromBase64(
        "N3q8ryccAAOI1pQMFQAAAAAAAAAaAAAAAAAAAPLbKXsBBQER/wEAAAAAAAApAAAAAAAAAAAXBgABCRUABwsBAAEBAAz/AAAAAAAAACoAAA==")
                                     << "^damaged archive: Couldn't allocate memory$";
    // 60 million entries declared: a 5 GB entry table, reserved but never
    // touched where memory is overcommitted.
    QTest::newRow("huge entry count") << QByteArray::fromBase64(
        "N3q8ryccAAPjj4WUCwAAAAAAAAA4AAAAAGYAAIFRo0UAPEH7////4AAAAAEEBgABCQsABwsBAAEjAwEBBV0AAIAADAEACAoBgxbcjAAABe"
        "OPhZQLAAAAAAAAADgAAAAAZgAAgVGjRQA8Qfv////gAAAAAQQGAAEJCwAHCwEAASMDAQEBEQcALwB4AAAAFQYBACCApIEAAA==")
                                       << "^damaged archive: (Damaged 7-Zip archive|Couldn't allocate memory)$";
}

void TstUpdateCheck::hostileHeadersAreRefused()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString package = dir.filePath("package.7z");
    QFile f(package);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(archive), qint64(archive.size()));
    f.close();
    const QString install = dir.filePath("install");
    QVERIFY(QDir().mkpath(install));

    QString why;
    QVERIFY(!SafeUnpack::install(package, install, "1.6.9.0", "zorjw1v1_Student", &why));
    QVERIFY2(QRegularExpression(reason).match(why).hasMatch(), qPrintable(why));
    QVERIFY(QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The real time rules on a stand-in clock: the lengths announced (a redirect's
// first), one burst, then a chunk every stepMs up to `total` bytes, checked on
// each chunk and every half second until untilMs. Once the last length
// announced is all in, neither the stall rule nor the floor rate ends the
// transfer, only its overall limit; a byte short of it, they still do; a
// later reply without a length is judged on its own.
void TstUpdateCheck::announcedLengthAndTheTimeRules_data()
{
    QTest::addColumn<QList<qint64>>("announced");
    QTest::addColumn<int>("burstAtMs");
    QTest::addColumn<qint64>("burst");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<qint64>("perStep");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("untilMs");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("atMs");  // -1: Going throughout
    const QList<qint64> body{503000};
    const int going = DownloadGuard::Going;
    // 499000 bytes at once, the last 4000 (under the stall rule's 4096) in the
    // window that ends at 20 s, then nothing: the reply is held open.
    QTest::newRow("last chunk of the body in a thin window, then held open")
        << body << 1000 << qint64(499000) << 19000 << qint64(4000) << qint64(503000) << 59500 << going << -1;
    QTest::newRow("held open up to its overall limit")
        << body << 1000 << qint64(499000) << 19000 << qint64(4000) << qint64(503000) << 70000
        << int(DownloadGuard::TimedOut) << 60000;
    QTest::newRow("a byte short of the body stalls")
        << body << 1000 << qint64(499000) << 19000 << qint64(3999) << qint64(502999) << 70000
        << int(DownloadGuard::Stalled) << 20000;
    QTest::newRow("a redirect's empty body, then a chunked drip")
        << QList<qint64>{0, -1} << 0 << qint64(0) << 9000 << qint64(4200) << (qint64(1) << 62) << 70000
        << int(DownloadGuard::TooSlow) << 60000;
    QTest::newRow("a redirect's empty body, then 20 KB a second without a length")
        << QList<qint64>{0, -1} << 0 << qint64(0) << 1000 << qint64(20 * 1024) << (qint64(1) << 62) << 120000 << going << -1;
}

void TstUpdateCheck::announcedLengthAndTheTimeRules()
{
    QFETCH(QList<qint64>, announced);
    QFETCH(int, burstAtMs);
    QFETCH(qint64, burst);
    QFETCH(int, stepMs);
    QFETCH(qint64, perStep);
    QFETCH(qint64, total);
    QFETCH(int, untilMs);
    QFETCH(int, verdict);
    QFETCH(int, atMs);
    DownloadLimits::resetTiming();
    DownloadGuard guard(DownloadLimits::atMost(DownloadLimits::kPackageMaxBytes));
    guard.start(0);
    for (qint64 length : announced)
        QCOMPARE(guard.announced(length), DownloadGuard::Going);
    qint64 received = 0;
    DownloadGuard::Verdict v = DownloadGuard::Going;
    int at = 0;
    for (; at <= untilMs; at += 500) {
        if (at == burstAtMs)
            received += burst;
        else if (at > burstAtMs && (at - burstAtMs) % stepMs == 0)
            received = qMin(total, received + perStep);
        v = guard.check(received, at);
        if (v != DownloadGuard::Going)
            break;
    }
    QCOMPARE(int(v), verdict);
    if (atMs >= 0)
        QCOMPARE(at, atMs);
}

QTEST_GUILESS_MAIN(TstUpdateCheck)
#include "tst_updatecheck.moc"
