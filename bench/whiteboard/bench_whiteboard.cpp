// Speed of the whiteboard data layer: pen packets through the codec (against
// plain QDataStream on the same record), a page store with 10,000 received
// strokes under undo and redo, one long stroke merged piece by piece, and
// routing 100,000 packets across 50 pages.

#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "PayloadCodec.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

GraphicsData penPiece(int points, int id = 1, const QByteArray &page = "1")
{
    GraphicsData d;
    d.actionType = GraphicsAction::Draw;
    d.graphicsType = GraphicsKind::Pen;
    d.graphicId = id;
    d.coursewareId = "courseware";
    d.pageId = page;
    d.srcWidth = 960;
    d.srcHeight = 720;
    d.penWidth = 3;
    d.color = 0xff0000;
    d.phase = StrokePhase::Move;
    for (int i = 0; i < points; ++i)
        d.points.append(QPointF(i * 1.25 + id, i * 0.75));
    return d;
}

PacketContent packetFrom(GraphicsDataPackage &codec, const GraphicsData &d, const QByteArray &user, int msgId)
{
    PacketContent p = codec.encodePacketContentImpl(d);
    p.userId = user;
    p.msgId = msgId;
    return p;
}

void BM_EncodePenPacket(benchmark::State &state)
{
    GraphicsDataPackage codec;
    codec.setUserId("student");
    const GraphicsData d = penPiece(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.encodePacketContentImpl(d));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodePenPacket)->Arg(1)->Arg(16)->Arg(256);

// The bare library call: QDataStream writing the same payload fields.
void BM_QDataStreamWritePayload(benchmark::State &state)
{
    const GraphicsData d = penPiece(int(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << d.graphicsType << d.srcWidth << d.srcHeight << d.penWidth << d.auxValue << d.color << d.phase
          << d.points;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QDataStreamWritePayload)->Arg(1)->Arg(16)->Arg(256);

void BM_DecodePenPacket(benchmark::State &state)
{
    GraphicsDataPackage codec;
    codec.setUserId("student");
    const PacketContent p = packetFrom(codec, penPiece(int(state.range(0))), "teacher", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.decodePacketContent(p));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodePenPacket)->Arg(1)->Arg(16)->Arg(256);

// The bare library call: QDataStream reading the same payload.
void BM_QDataStreamReadPayload(benchmark::State &state)
{
    const QByteArray bytes = payload::encode(penPiece(int(state.range(0))));
    for (auto _ : state) {
        GraphicsData d;
        QDataStream s(bytes);
        s >> d.graphicsType >> d.srcWidth >> d.srcHeight >> d.penWidth >> d.auxValue >> d.color >> d.phase
            >> d.points;
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QDataStreamReadPayload)->Arg(1)->Arg(16)->Arg(256);

// 10,000 received strokes (start, move, end pieces of 8 points each) on one
// page, then own shapes undone and redone on that page.
void BM_StoreFill10kStrokes(benchmark::State &state)
{
    GraphicsDataPackage codec;
    codec.setUserId("student");
    QVector<PacketContent> packets;
    int msgId = 0;
    for (int id = 1; id <= 10000; ++id) {
        for (qint16 phase : {StrokePhase::Start, StrokePhase::Move, StrokePhase::End}) {
            GraphicsData d = penPiece(8, id);
            d.phase = phase;
            packets.append(packetFrom(codec, d, "teacher", ++msgId));
        }
    }
    for (auto _ : state) {
        GraphicsDataStorage store(&codec);
        store.setUserId("student");
        for (const PacketContent &p : qAsConst(packets))
            store.recvPacketContent(p);
        benchmark::DoNotOptimize(store);
    }
    state.SetItemsProcessed(state.iterations() * packets.size());
}
BENCHMARK(BM_StoreFill10kStrokes)->Unit(benchmark::kMillisecond);

void BM_StoreUndoRedoWith10kStrokes(benchmark::State &state)
{
    GraphicsDataPackage codec;
    codec.setUserId("student");
    GraphicsDataStorage store(&codec);
    store.setUserId("student");
    QObject::connect(&codec, &GraphicsDataPackage::sendOriginalData, &store,
                     &GraphicsDataStorage::onSendOriginData);
    int msgId = 0;
    for (int id = 1; id <= 10000; ++id) {
        GraphicsData d = penPiece(8, id);
        d.phase = StrokePhase::End;
        store.recvPacketContent(packetFrom(codec, d, "teacher", ++msgId));
    }
    // 100 own shapes give the histories something to walk.
    for (int id = 20001; id <= 20100; ++id) {
        GraphicsData shape = penPiece(2, id);
        shape.graphicsType = GraphicsKind::Rect;
        shape.phase = StrokePhase::End;
        codec.encode(shape);
    }
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            benchmark::DoNotOptimize(store.undo("courseware", "1"));
        for (int i = 0; i < 50; ++i)
            benchmark::DoNotOptimize(store.redo("courseware", "1"));
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StoreUndoRedoWith10kStrokes);

// One long received stroke arriving in pieces of 10 points: the cost of
// merging a piece must not grow with the stroke, so the whole stroke costs
// time in proportion to its length (the fitted complexity says so).
void BM_StoreMergeLongStroke(benchmark::State &state)
{
    const int length = int(state.range(0));
    GraphicsDataPackage codec;
    codec.setUserId("student");
    QVector<PacketContent> pieces;
    int msgId = 0;
    for (int first = 0; first < length; first += 10) {
        GraphicsData d = penPiece(0, 1);
        d.phase = first == 0 ? StrokePhase::Start : (first + 10 >= length ? StrokePhase::End : StrokePhase::Move);
        for (int i = first; i < first + 10 && i < length; ++i)
            d.points.append(QPointF(i % 960, i * 0.07));
        pieces.append(packetFrom(codec, d, "teacher", ++msgId));
    }
    for (auto _ : state) {
        GraphicsDataStorage store(&codec);
        store.setUserId("student");
        for (const PacketContent &p : qAsConst(pieces))
            store.recvPacketContent(p);
        bool found = false;
        benchmark::DoNotOptimize(store.getPageData("courseware", "1", found).otherStrokes.size());
    }
    state.SetItemsProcessed(state.iterations() * length);
    state.SetComplexityN(length);
}
BENCHMARK(BM_StoreMergeLongStroke)
    ->RangeMultiplier(2)
    ->Range(1250, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 100,000 received packets (pen pieces of 16 points and shapes) across 50
// pages, by 50-page round robin, as a lesson's busy minutes deliver them.
const QVector<PacketContent> &routingPackets()
{
    static const QVector<PacketContent> packets = [] {
        GraphicsDataPackage source;
        QVector<PacketContent> out;
        out.reserve(100000);
        QVector<int> msgIds(50, 0);
        for (int i = 0; i < 100000; ++i) {
            const int page = i % 50;
            const int stroke = i / 150;  // three pieces per stroke and page
            GraphicsData d = penPiece(16, stroke + 1, QByteArray::number(page));
            d.phase = qint16((i / 50) % 3);
            if (i % 10 == 9) {
                d.graphicsType = GraphicsKind::Line;
                d.graphicId = 100000 + i;
                d.points = d.points.mid(0, 2);
                d.phase = StrokePhase::End;
            }
            out.append(packetFrom(source, d, i % 7 == 0 ? "student" : "teacher", ++msgIds[page]));
        }
        return out;
    }();
    return packets;
}

// Decoded, stored and routed with the programs' logging set-up (a message
// handler installed, the category's default rules). Tearing the store down
// afterwards is not part of the figure.
void BM_Route100kPacketsAcross50Pages(benchmark::State &state)
{
    const QVector<PacketContent> &packets = routingPackets();
    for (auto _ : state) {
        state.PauseTiming();
        auto codec = std::make_unique<GraphicsDataPackage>();
        codec->setUserId("student");
        auto store = std::make_unique<GraphicsDataStorage>(codec.get());
        store->setUserId("student");
        qint64 routed = 0;
        QObject::connect(store.get(), &GraphicsDataStorage::remoteDataReceived,
                         [&](int, const GraphicsData &, bool) { ++routed; });
        state.ResumeTiming();
        for (const PacketContent &p : packets)
            store->onRecvOriginData(p);
        benchmark::DoNotOptimize(routed);
        state.PauseTiming();
        store.reset();
        codec.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * packets.size());
}
// Five rounds each, for the best and the median of wall and CPU time.
constexpr int kRoutingRounds = 5;
BENCHMARK(BM_Route100kPacketsAcross50Pages)->Unit(benchmark::kMillisecond)->Repetitions(kRoutingRounds);

// The bare reference for the figure above: the same 100,000 payloads read
// into records and dropped, with nothing stored or routed.
void BM_DecodeOnly100kPackets(benchmark::State &state)
{
    const QVector<PacketContent> &packets = routingPackets();
    for (auto _ : state) {
        for (const PacketContent &p : packets) {
            GraphicsData d;
            payload::decode(p.actionType, p.payload, d);
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetItemsProcessed(state.iterations() * packets.size());
}
BENCHMARK(BM_DecodeOnly100kPackets)->Unit(benchmark::kMillisecond)->Repetitions(kRoutingRounds);

// Keeps the wall and CPU time of every round of the routing figure and its
// bare reference, for the summary printed after the run.
class RoutingReporter : public benchmark::ConsoleReporter {
public:
    struct Rounds {
        std::vector<double> wallMs;
        std::vector<double> cpuMs;
    };
    std::map<std::string, Rounds> rounds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            // Per iteration, in the benchmark's unit (milliseconds here).
            Rounds &k = rounds[r.run_name.function_name];
            k.wallMs.push_back(r.GetAdjustedRealTime());
            k.cpuMs.push_back(r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double best(std::vector<double> v)
{
    return *std::min_element(v.begin(), v.end());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString loadAverage()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return QStringLiteral("unknown");
    return QStringLiteral("%1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2);
}

void printRoutingSummary(const RoutingReporter &reporter, const QString &loadBefore)
{
    const auto route = reporter.rounds.find("BM_Route100kPacketsAcross50Pages");
    const auto decode = reporter.rounds.find("BM_DecodeOnly100kPackets");
    if (route == reporter.rounds.end() || decode == reporter.rounds.end())
        return;
    const RoutingReporter::Rounds &r = route->second;
    const RoutingReporter::Rounds &d = decode->second;
    std::printf("\nRouting 100,000 received packets over 50 pages, programs' default logging (%zu rounds)\n",
                r.wallMs.size());
    std::printf("                                   wall best / median     CPU best / median\n");
    std::printf("  decode, store and route        %7.1f / %7.1f ms     %7.1f / %7.1f ms\n", best(r.wallMs),
                median(r.wallMs), best(r.cpuMs), median(r.cpuMs));
    std::printf("  bare reference: decode only    %7.1f / %7.1f ms     %7.1f / %7.1f ms\n", best(d.wallMs),
                median(d.wallMs), best(d.cpuMs), median(d.cpuMs));
    std::printf("  ratio route / decode only (CPU median): %.2f\n", median(r.cpuMs) / median(d.cpuMs));
    std::printf("  goal route under 100 ms on one core (CPU median): %s\n",
                median(r.cpuMs) < 100 ? "met" : "not met");
    std::printf("  load average before / after: %s / %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the programs do: every line goes to a handler (here one that drops
    // it), and the whiteboard category keeps its default rules.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const QString loadBefore = loadAverage();
    RoutingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRoutingSummary(reporter, loadBefore);
    benchmark::Shutdown();
    return 0;
}
