// Paint cost of one pen event on the board's stroke layer: the segment drawn
// on the retained canvas and its rectangle repainted, with 0, 1,000 and
// 5,000 strokes already on the page, against the bare QPainter segment on an
// image of the same size. Prints the ratio 5,000 / 0 (goal: at most 1.2).

#include "GraphicsData.h"
#include "PenItem.h"

#include <QApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

namespace {

const QSize kBoard(1920, 1080);

GraphicsData piece(int id, qint16 phase, QVector<QPointF> points)
{
    GraphicsData d;
    d.actionType = GraphicsAction::Draw;
    d.graphicsType = GraphicsKind::Pen;
    d.graphicId = id;
    d.phase = phase;
    d.points = points;
    d.coursewareId = "courseware";
    d.pageId = "1";
    d.srcWidth = kBoard.width();
    d.srcHeight = kBoard.height();
    d.penWidth = 4;
    d.color = 0x2050e0;
    return d;
}

// The n-th point of a zigzag that stays on the board.
QPointF walk(qint64 n)
{
    const int x = int(n % 1800);
    const int row = int((n / 1800) % 20);
    return QPointF(60 + x, 60 + row * 48 + (x % 40 < 20 ? x % 20 : 20 - x % 20));
}

void BM_PenEventOnLayer(benchmark::State &state)
{
    PenItem layer;
    layer.resize(kBoard);
    layer.show();
    const int strokes = int(state.range(0));
    for (int id = 1; id <= strokes; ++id) {
        QVector<QPointF> pts;
        for (int i = 0; i < 8; ++i)
            pts.append(walk(qint64(id) * 37 + i * 5));
        layer.onExternalGraphicData(1, piece(id, StrokePhase::End, pts), false);
    }
    QApplication::processEvents();
    const int open = strokes + 1;
    layer.onExternalGraphicData(1, piece(open, StrokePhase::Start, {walk(0)}), true);
    qint64 n = 1;
    for (auto _ : state) {
        layer.onExternalGraphicData(1, piece(open, StrokePhase::Move, {walk(n++)}), true);
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PenEventOnLayer)->Arg(0)->Arg(1000)->Arg(5000);

// The bare library call: the same segment with QPainter on an image.
void BM_QPainterSegment(benchmark::State &state)
{
    QImage image(kBoard, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    qint64 n = 1;
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QPen pen(QColor(0x20, 0x50, 0xe0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(walk(n - 1), walk(n));
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QPainterSegment);

// Keeps each run's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zor.board.debug=false\nzor.whiteboard.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto empty = reporter.times.find("BM_PenEventOnLayer/0");
    const auto full = reporter.times.find("BM_PenEventOnLayer/5000");
    if (empty != reporter.times.end() && full != reporter.times.end() && empty->second > 0) {
        std::printf("pen event with 5,000 strokes / with 0 strokes: %.2f (goal <= 1.20)\n",
                    full->second / empty->second);
    }
    const auto bare = reporter.times.find("BM_QPainterSegment");
    if (empty != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("pen event on the layer / bare QPainter segment: %.2f\n", empty->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
