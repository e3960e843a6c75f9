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
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ZOR_SOURCE_DIR "/fuzz/whiteboard/corpus/fuzz_whiteboard_packet"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestPacketCorpus::replay()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    wbfuzz::runPackets(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

QTEST_GUILESS_MAIN(TestPacketCorpus)
#include "tst_packetcorpus.moc"
