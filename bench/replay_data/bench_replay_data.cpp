// Recorded board data, each against the plain way on the same data:
// - reading a 20 MB data file (ReadRelayData::parse: records, packets
//   decoded, pages grouped) against one sequential QDataStream pass that
//   reads only each record's head and skips its body;
// - showData one second forward on a page of 10,000 packets against
//   clearing and redrawing the page up to the same moment, both onto a
//   replay pen layer.
// Prints the ratios.

#include "ReadRelayData.h"
#include "ReplayDataManager.h"
#include "ReplayDataWriter.h"
#include "ReplayPenItem.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

// About 20 MB of pen strokes on 20 pages.
const QByteArray &bigFile()
{
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        replaydata::Writer w;
        int id = 0;
        QVector<QPointF> pts;
        for (int k = 0; k < 40; ++k)
            pts << QPointF(100 + k * 5, 200 + (k % 7) * 3);
        while (w.bytes().size() < 20 * 1024 * 1024) {
            ++id;
            w.packet(id * 10, replaydata::penStroke("cw", QByteArray::number(id % 20), id, 1, pts), "2001", id);
        }
        bytes = w.bytes();
    }
    return bytes;
}

// 10,000 packets on one page, ten a second.
replay::ReplayData bigPage()
{
    replaydata::Writer w;
    for (int i = 0; i < 10000; ++i) {
        const int id = i / 5 + 1;
        const qint16 phase = i % 5 == 0 ? 0 : (i % 5 == 4 ? 2 : 1);
        w.packet(i * 100, replaydata::penStroke("cw", "1", id, phase, {QPointF(i % 900, (i / 9) % 700)}), "2001", i);
    }
    QList<replay::IrcData> turns;
    replay::ReplayData data;
    replay::ReadRelayData::parse(w.bytes(), 0, turns, data);
    return data;
}

struct LayerSink : replay::BoardSink {
    replay::PenItem layer;
    LayerSink() { layer.resize(960, 720); }
    void clearBoard() override { layer.clearStrokes(); }
    void onExternalGraphicData(int role, const GraphicsData &data, bool isReplay) override
    {
        layer.onExternalGraphicData(role, data, isReplay);
    }
};

replay::StatusData at(qint64 t)
{
    replay::StatusData s;
    s.pageName = QStringLiteral("cw_1");
    s.timestamp = t;
    return s;
}

qint64 parseFile()
{
    QList<replay::IrcData> turns;
    replay::ReplayData data;
    replay::ReadRelayData::parse(bigFile(), 0, turns, data);
    return data.lastTime;
}

qint64 bareStream()
{
    QDataStream s(bigFile());
    qint64 last = 0;
    while (!s.atEnd()) {
        qint32 head = 0, len = 0;
        s >> head >> len;
        if (s.status() != QDataStream::Ok || len < 0)
            break;
        qint64 time = 0;
        qint32 type = 0, unused = 0, n = 0;
        s >> time >> type >> unused >> n;
        s.skipRawData(len - 20);
        last = time;
    }
    return last;
}

void BM_ReadDataFile(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFile());
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

void BM_BareDataStream(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareStream());
}
BENCHMARK(BM_BareDataStream)->Unit(benchmark::kMillisecond);

double timeIt(int rounds, const std::function<void(int)> &f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i)
        f(i);
    return double(t.nsecsElapsed()) / 1e6 / rounds;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("data file of %d bytes\n", bigFile().size());
    const double read = timeIt(5, [](int) { parseFile(); });
    const double bare = timeIt(5, [](int) { bareStream(); });
    std::printf("read 20 MB: ReadRelayData %.1f ms, bare QDataStream %.1f ms, ratio %.2f\n", read, bare, read / bare);

    // One second forward from 500 s, against a redraw to the same moment.
    const replay::ReplayData page = bigPage();
    LayerSink forwardSink, redrawSink;
    replay::ReplayDataManager forward, redraw;
    forward.addReplayData(page);
    redraw.addReplayData(page);
    const int rounds = 200;
    forward.showData(at(500000), forwardSink);
    const double step = timeIt(rounds, [&](int i) {
        forward.showData(at(500000 + (i + 1) * 1000), forwardSink);
    });
    const double full = timeIt(rounds, [&](int i) {
        redraw.showData(at(0), redrawSink);  // back to the start: cleared
        redraw.showData(at(500000 + (i + 1) * 1000), redrawSink);
    });
    std::printf("showData one second forward on 10,000 packets: %.3f ms, full redraw %.3f ms, ratio %.3f\n", step,
                full, step / full);
    return 0;
}
