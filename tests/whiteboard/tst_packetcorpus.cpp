// Runs every kept fuzz input for the packet decoder and page store.

#include "PacketFuzzer.h"

#include <QDir>
#include <QLoggingCategory>
#include <QtTest>

class TestPacketCorpus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules("zor.whiteboard.debug=false\nzor.whiteboard.warning=false"); }
    void replay_data();
    void replay();
};

void TestPacketCorpus::replay_data()
{
    // Each kept input and what it must do. Every packet is stored twice by
    // the harness (recvPacketContent, then onRecvOriginData), and only the
    // second routes it; "page <role> <action>" lines are the routed records.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("packets");
    QTest::addColumn<QStringList>("routed");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<QStringList>("pages");
    const QDir dir(QStringLiteral(ZOR_SOURCE_DIR "/fuzz/whiteboard/corpus/fuzz_whiteboard_packet"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"note_and_laser", "own_shapes_undo", "teacher_stroke", "text_and_image"}));

    // User "0" on a note board, a laser position and the replay markers of
    // a courseware page: the note element is kept, the rest only drawn.
    QTest::newRow("note_and_laser") << dir.filePath("note_and_laser") << 4
                                    << QStringList{"note 1 4", "page 1 105", "page 1 103", "page 1 104"} << 0
                                    << QStringList{"cw_4: own / other / undone / undo 0",
                                                   "note_1_29: own / other /1 undone / undo 0"};
    // An own shape drawn (its entry undone), moved (redone), and a delete of
    // other ids (undone, then sent again as an own edit): each own packet is
    // stored once, the shape stays and one entry is left.
    QTest::newRow("own_shapes_undo") << dir.filePath("own_shapes_undo") << 3
                                     << QStringList{"page 0 4", "page 0 3", "page 0 5"} << 0
                                     << QStringList{"cw_2: own /5 other / undone / undo 1"};
    // A teacher's stroke in three pieces, undone and redone (each stored
    // twice: the second undo and redo find nothing to move).
    QTest::newRow("teacher_stroke") << dir.filePath("teacher_stroke") << 5
                                    << QStringList{"page 1 4", "page 1 4", "page 1 4", "page 1 2", "page 1 1"} << 0
                                    << QStringList{"cw_1: own / other 3/ undone / undo 0"};
    // A text box and an image, then the teacher's clear.
    QTest::newRow("text_and_image") << dir.filePath("text_and_image") << 3
                                    << QStringList{"page 1 4", "page 1 4", "page 1 6"} << 0
                                    << QStringList{"cw_3: own / other / undone / undo 0"};
}

void TestPacketCorpus::replay()
{
    QFETCH(QString, path);
    QFETCH(int, packets);
    QFETCH(QStringList, routed);
    QFETCH(int, dropped);
    QFETCH(QStringList, pages);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const wbfuzz::Outcome out =
        wbfuzz::runPackets(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    QCOMPARE(out.packets, packets);
    QCOMPARE(out.routed, routed);
    QCOMPARE(out.dropped, dropped);
    QCOMPARE(out.pages, pages);
}

QTEST_GUILESS_MAIN(TestPacketCorpus)
#include "tst_packetcorpus.moc"
