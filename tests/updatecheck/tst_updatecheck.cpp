#include "DownloadGuard.h"
#include "SafeUnpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Tar archives built byte by byte, so that sparse maps can say what GNU tar
// writes and what it never would.
struct Block {
    qint64 offset;
    QByteArray data;
};
using Blocks = QVector<Block>;
enum SparseFormat { OldGnu, Pax10, Pax01 };
const struct {
    const char *name;
    SparseFormat format;
} kFormats[] = {{"GNU", OldGnu}, {"PAX 1.0", Pax10}, {"PAX 0.1", Pax01}};

constexpr char kVersion[] = "1.6.9.0";

QByteArray octal(qint64 value, int width)
{
    return QByteArray::number(value, 8).rightJustified(width - 1, '0') + '\0';
}

QByteArray padded(QByteArray data)
{
    data.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return data;
}

void put(QByteArray &h, int at, const QByteArray &field)
{
    h.replace(at, field.size(), field);
}

void checksum(QByteArray &h)
{
    put(h, 148, QByteArray(8, ' '));
    uint sum = 0;
    for (char c : h)
        sum += quint8(c);
    put(h, 148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
}

// A ustar header; old GNU headers carry their magic, the first four sparse
// map pairs and the real size.
QByteArray header(const QByteArray &name, qint64 size, char type, int mode = 0644, const Blocks *map = nullptr,
                  qint64 realSize = 0)
{
    QByteArray h(512, '\0');
    put(h, 0, name);
    put(h, 100, octal(mode, 8));
    put(h, 108, octal(0, 8));
    put(h, 116, octal(0, 8));
    put(h, 124, octal(size, 12));
    put(h, 136, octal(0, 12));
    h[156] = type;
    if (map) {
        put(h, 257, QByteArray("ustar  \0", 8));
        for (int i = 0; i < qMin(4, map->size()); ++i) {
            put(h, 386 + i * 24, octal(map->at(i).offset, 12));
            put(h, 398 + i * 24, octal(map->at(i).data.size(), 12));
        }
        h[482] = map->size() > 4 ? 1 : 0;
        put(h, 483, octal(realSize, 12));
    } else {
        put(h, 257, QByteArray("ustar\0" "00", 8));
    }
    checksum(h);
    return h;
}

QByteArray paxHeader(const QVector<QPair<QByteArray, QByteArray>> &records)
{
    QByteArray body;
    for (const auto &r : records) {
        const QByteArray rest = ' ' + r.first + '=' + r.second + '\n';
        int n = rest.size() + 1;
        while (QByteArray::number(n).size() + rest.size() != n)
            ++n;
        body += QByteArray::number(n) + rest;
    }
    return header("PaxHeaders/x", body.size(), 'x') + padded(body);
}

QByteArray dataOf(const Blocks &map)
{
    QByteArray data;
    for (const Block &b : map)
        data += b.data;
    return data;
}

// A sparse file entry named `name` of `realSize` bytes holding `map`'s blocks,
// as GNU tar writes it with --format=gnu (OldGnu) or --format=pax (Pax10), or
// in the older PAX form whose map is a header record (Pax01).
QByteArray sparseEntry(SparseFormat format, const QByteArray &name, qint64 realSize, const Blocks &map)
{
    const QByteArray size = QByteArray::number(realSize);
    switch (format) {
    case OldGnu: {
        QByteArray out = header(name, dataOf(map).size(), 'S', 0644, &map, realSize);
        // Pairs past the first four follow in extension headers of 21 each.
        for (int i = 4; i < map.size(); i += 21) {
            QByteArray ext(512, '\0');
            for (int k = 0; k < 21 && i + k < map.size(); ++k) {
                put(ext, k * 24, octal(map.at(i + k).offset, 12));
                put(ext, k * 24 + 12, octal(map.at(i + k).data.size(), 12));
            }
            ext[504] = i + 21 < map.size() ? 1 : 0;
            out += ext;
        }
        return out + padded(dataOf(map));
    }
    case Pax10: {
        QByteArray text = QByteArray::number(map.size()) + '\n';
        for (const Block &b : map)
            text += QByteArray::number(b.offset) + '\n' + QByteArray::number(b.data.size()) + '\n';
        const QByteArray body = padded(text) + dataOf(map);
        return paxHeader({{"GNU.sparse.major", "1"}, {"GNU.sparse.minor", "0"}, {"GNU.sparse.name", name},
                          {"GNU.sparse.realsize", size}})
            + header(QByteArray(kVersion) + "/GNUSparseFile.0/data", body.size(), '0') + padded(body);
    }
    case Pax01: {
        QByteArrayList pairs;
        for (const Block &b : map)
            pairs << QByteArray::number(b.offset) << QByteArray::number(b.data.size());
        const QByteArray data = dataOf(map);
        return paxHeader({{"GNU.sparse.size", size}, {"GNU.sparse.numblocks", QByteArray::number(map.size())},
                          {"GNU.sparse.map", pairs.join(',')}, {"GNU.sparse.name", name}})
            + header(QByteArray(kVersion) + "/GNUSparseFile.1/data", data.size(), '0') + padded(data);
    }
    }
    return {};
}

// A package: the version folder, its program and `entry`.
QByteArray package(const QByteArray &entry)
{
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    return header(QByteArray(kVersion) + '/', 0, '5', 0755)
        + header(QByteArray(kVersion) + "/prog", program.size(), '0', 0755) + padded(program) + entry
        + QByteArray(1024, '\0');
}

QByteArray pattern(int size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + (i + seed) % 26);
    return data;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace

Q_DECLARE_METATYPE(Blocks)
Q_DECLARE_METATYPE(SafeUnpack::Limits)

class TstUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void hostileHeadersAreRefused_data();
    void hostileHeadersAreRefused();
    void sparseEntriesAreWrittenAtFullSize_data();
    void sparseEntriesAreWrittenAtFullSize();
    void entriesYieldingOtherThanTheirSizeAreRefused_data();
    void entriesYieldingOtherThanTheirSizeAreRefused();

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

// A sparse entry's holes give libarchive no data blocks, a trailing one none
// at all: the file is still made exactly its declared size, holes read as
// zeros and stay holes on disk.
void TstUpdateCheck::sparseEntriesAreWrittenAtFullSize_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Blocks>("map");
    const qint64 mb = 1 << 20;
    Blocks many;  // data and holes alternating, past one old GNU header's four pairs
    for (int i = 0; i < 2000; ++i)
        many.append(Block{i * qint64(4096), pattern(100, i)});
    many.append(Block{2001 * qint64(4096), {}});
    const struct {
        const char *name;
        qint64 size;
        Blocks map;
    } shapes[] = {
        // GNU tar ends the map of a file ending in a hole with an empty block there.
        {"hole only", 3 * mb, {{3 * mb, {}}}},
        {"data then hole", 3 * mb, {{0, pattern(5000, 1)}, {3 * mb, {}}}},
        {"hole then data", 2 * mb + 5000, {{2 * mb, pattern(5000, 2)}}},
        {"hole, data, hole, data", 2 * mb, {{4096, pattern(512, 3)}, {2 * mb - 512, pattern(512, 4)}}},
        {"2000 blocks and a hole", 2001 * qint64(4096), many},
    };
    for (const auto &f : kFormats) {
        for (const auto &s : shapes)
            QTest::addRow("%s, %s", f.name, s.name) << int(f.format) << s.size << s.map;
    }
    // Cheap on disk only when the hole stays a hole.
    const qint64 big = 1500LL * 1000 * 1000;
    QTest::newRow("GNU, 1.5 GB hole") << int(OldGnu) << big << Blocks{{big, {}}};
    QTest::newRow("PAX 1.0, 1.5 GB hole") << int(Pax10) << big << Blocks{{big, {}}};
}

void TstUpdateCheck::sparseEntriesAreWrittenAtFullSize()
{
    QFETCH(int, format);
    QFETCH(qint64, size);
    QFETCH(Blocks, map);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pkg = dir.filePath("package.tar");
    QVERIFY(writeFile(pkg, package(sparseEntry(SparseFormat(format), QByteArray(kVersion) + "/data", size, map))));
    const QString install = dir.filePath("install");
    QVERIFY(QDir().mkpath(install));

    QString why;
    QVERIFY2(SafeUnpack::install(pkg, install, kVersion, "prog", &why), qPrintable(why));
    QCOMPARE(entriesOf(install), QStringList{kVersion});
    const QString path = install + "/" + kVersion + "/data";
    QCOMPARE(QFileInfo(path).size(), size);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    const qint64 dataBytes = dataOf(map).size();
    // Allocated: the data and a few file system blocks around each piece.
    QVERIFY2(qint64(st.st_blocks) * 512 <= dataBytes + (map.size() + 1) * 8192 + (1 << 20),
             qPrintable(QString::number(qint64(st.st_blocks) * 512)));
    if (size > (64 << 20)) {
        // The hole is unallocated, hence zeros; the data pieces are read back.
        for (const Block &b : map) {
            QVERIFY(f.seek(b.offset));
            QCOMPARE(f.read(b.data.size()), b.data);
        }
        return;
    }
    QByteArray expected(int(size), '\0');
    for (const Block &b : map)
        expected.replace(int(b.offset), b.data.size(), b.data);
    QCOMPARE(f.readAll(), expected);
}

// An entry yields exactly its declared size or is refused, and the install
// folder is left as it was: data placed past the declared size, blocks out of
// order, a plain entry whose data ends short (the archive cut off, or a
// header claiming a size its data does not have) and a sparse entry whose
// declared size passes the package's bound.
void TstUpdateCheck::entriesYieldingOtherThanTheirSizeAreRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<SafeUnpack::Limits>("limits");
    QTest::addColumn<QString>("reason");  // a pattern
    const QByteArray name = QByteArray(kVersion) + "/data";
    const SafeUnpack::Limits defaults;
    for (const auto &f : kFormats) {
        QTest::addRow("%s, block past the declared size", f.name)
            << package(sparseEntry(f.format, name, 4096, {{8192, pattern(100, 0)}})) << defaults
            << "^entry \"1.6.9.0/data\" yields more than its declared 4096 bytes$";
        QTest::addRow("%s, block across the declared end", f.name)
            << package(sparseEntry(f.format, name, 4096, {{4000, pattern(200, 0)}})) << defaults
            << "^entry \"1.6.9.0/data\" yields more than its declared 4096 bytes$";
        QTest::addRow("%s, blocks out of order", f.name)
            << package(sparseEntry(f.format, name, 8192, {{4096, pattern(10, 0)}, {0, pattern(10, 1)}})) << defaults
            << "out.of.order";
    }
    const QByteArray data = pattern(100, 0);
    QTest::newRow("plain entry cut off by the archive's end")
        << (package({}).chopped(1024) + header(name, 5000, '0') + data) << defaults
        << "^damaged archive: Truncated tar archive";
    QTest::newRow("plain entry declaring more than its data")
        << package(paxHeader({{"GNU.sparse.realsize", "5000"}}) + header(name, data.size(), '0') + padded(data))
        << defaults << "^entry \"1.6.9.0/data\" yields 100 of its declared 5000 bytes$";
    SafeUnpack::Limits gib;
    gib.maxTotalBytes = qint64(1) << 30;
    const qint64 big = 1500LL * 1000 * 1000;
    QTest::newRow("1.5 GB hole, 1 GiB package bound")
        << package(sparseEntry(OldGnu, name, big, {{big, {}}})) << gib << "^archive too large$";
}

void TstUpdateCheck::entriesYieldingOtherThanTheirSizeAreRefused()
{
    QFETCH(QByteArray, archive);
    QFETCH(SafeUnpack::Limits, limits);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pkg = dir.filePath("package.tar");
    QVERIFY(writeFile(pkg, archive));
    const QString install = dir.filePath("install");
    QVERIFY(QDir().mkpath(install));

    QString why;
    QVERIFY(!SafeUnpack::install(pkg, install, kVersion, "prog", &why, limits));
    QVERIFY2(QRegularExpression(reason).match(why).hasMatch(), qPrintable(why));
    QCOMPARE(entriesOf(install), QStringList());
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
