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

QTEST_GUILESS_MAIN(TstUpdateCheck)
#include "tst_updatecheck.moc"
