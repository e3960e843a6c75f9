// Runs every kept fuzz input for the scribble link's frame reader.

#include "FrameFuzzer.h"

#include <QDir>
#include <QtTest>

class TestInkFrameCorpus : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void TestInkFrameCorpus::replay_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ZOR_SOURCE_DIR "/fuzz/inkrelay/corpus/fuzz_inkrelay_frames"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestInkFrameCorpus::replay()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    inkfuzz::runFrames(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

QTEST_GUILESS_MAIN(TestInkFrameCorpus)
#include "tst_inkframecorpus.moc"
