// The pen simulator's lines as the pen library reads them: a table of lines
// and what each becomes, the reader's line bound across chunks, and the kept
// fuzz inputs replayed.

#include "PenLine.h"
#include "PenLineFuzzer.h"

#include <QDir>
#include <QtTest>

using inkt::PenLine;

Q_DECLARE_METATYPE(PenLine::Kind)

class TestPenLines : public QObject {
    Q_OBJECT
private slots:
    void lineBecomesOneEvent_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<PenLine::Kind>("kind");
        QTest::addColumn<QString>("detail");
        QTest::newRow("status") << QByteArray(R"({"type":"status","status":2,"name":"J7E-1"})") << PenLine::Status << "2 J7E-1";
        QTest::newRow("status without name") << QByteArray(R"({"type":"status","status":3})") << PenLine::Status << "3 ";
        QTest::newRow("size") << QByteArray(R"({"type":"size","w":2000,"h":3000})") << PenLine::Size << "2000x3000";
        QTest::newRow("size 0") << QByteArray(R"({"type":"size","w":0,"h":0})") << PenLine::Size << "0x0";
        QTest::newRow("pen") << QByteArray(R"({"type":"pen","status":3})") << PenLine::Pen << "3";
        QTest::newRow("points") << QByteArray(R"({"type":"points","points":[[1,2],[-3,4]]})") << PenLine::Points << "1,2 -3,4";
        QTest::newRow("no points") << QByteArray(R"({"type":"points","points":[]})") << PenLine::Points << "";
        QTest::newRow("fractional status") << QByteArray(R"({"type":"pen","status":2.5})") << PenLine::Invalid << "status";
        QTest::newRow("status too large") << QByteArray(R"({"type":"pen","status":2147483648})") << PenLine::Invalid << "status";
        QTest::newRow("negative size") << QByteArray(R"({"type":"size","w":-1,"h":2})") << PenLine::Invalid << "size";
        QTest::newRow("huge size") << QByteArray(R"({"type":"size","w":1e300,"h":2})") << PenLine::Invalid << "size";
        QTest::newRow("point of text") << QByteArray(R"({"type":"points","points":[[1,"x"]]})") << PenLine::Invalid << "point";
        QTest::newRow("point of three") << QByteArray(R"({"type":"points","points":[[1,2,3]]})") << PenLine::Invalid << "point";
        QTest::newRow("unknown") << QByteArray(R"({"type":"teleport"})") << PenLine::Invalid << "unknown type";
        QTest::newRow("array") << QByteArray("[1,2]") << PenLine::Invalid << "not a JSON object";
        QTest::newRow("not json") << QByteArray("hello") << PenLine::Invalid << "not a JSON object";
    }

    void lineBecomesOneEvent()
    {
        QFETCH(QByteArray, line);
        QFETCH(PenLine::Kind, kind);
        QFETCH(QString, detail);
        const PenLine e = inkt::parsePenLine(line);
        QCOMPARE(e.kind, kind);
        QString got;
        switch (e.kind) {
        case PenLine::Status: got = QStringLiteral("%1 %2").arg(e.status).arg(QString::fromStdString(e.name)); break;
        case PenLine::Size: got = QStringLiteral("%1x%2").arg(e.width).arg(e.height); break;
        case PenLine::Pen: got = QString::number(e.status); break;
        case PenLine::Points:
            for (const QPoint &p : e.points)
                got += QStringLiteral("%1%2,%3").arg(got.isEmpty() ? "" : " ").arg(p.x()).arg(p.y());
            break;
        case PenLine::Invalid: got = e.error; break;
        }
        QCOMPARE(got, detail);
    }

    void readerDropsOverlongLinesWholeAcrossChunks()
    {
        inkt::PenLineReader r;
        QByteArray line;
        r.append(R"({"type":"pen","status":3})" "\r\n" + QByteArray(3000, 'a'));
        QVERIFY(r.next(line));
        QCOMPARE(line, QByteArray(R"({"type":"pen","status":3})"));
        QVERIFY(!r.next(line));
        r.append(QByteArray(3000, 'b'));  // now past the bound without a line end
        QVERIFY(!r.next(line));
        r.append(QByteArray(100, 'c') + "\n\n" + R"({"type":"pen","status":1})" "\n");
        QVERIFY(r.next(line));
        QCOMPARE(line, QByteArray(R"({"type":"pen","status":1})"));
        QCOMPARE(r.takeDropped(), 1);
        r.append(QByteArray(inkt::kMaxLineBytes, 'x') + "\n");
        QVERIFY(r.next(line));  // exactly at the bound: kept
        QCOMPARE(line.size(), inkt::kMaxLineBytes);
        r.append(QByteArray(inkt::kMaxLineBytes + 1, 'y') + "\nz\n");
        QVERIFY(r.next(line));
        QCOMPARE(line, QByteArray("z"));
        QCOMPARE(r.takeDropped(), 1);
    }

    void keptFuzzInputs_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(ZOR_SOURCE_DIR "/fuzz/inktablet/corpus/fuzz_inktablet_lines"));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }

    void keptFuzzInputs()
    {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        penfuzz::runLines(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
};

QTEST_GUILESS_MAIN(TestPenLines)
#include "tst_penlines.moc"
