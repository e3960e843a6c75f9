// The board's shapes under Xvfb (the scene needs OpenGL):
// - one received shape record with 1,000 shapes on the board: a change in
//   place of an existing shape, and a new shape made (and deleted again);
// - the paint cost of one pen event on the own stroke layer above the scene
//   with 500 shapes on the page against none. Prints the ratio (goal: at
//   most 1.2).

#include "GraphicsData.h"
#include "GraphicsView.h"
#include "MainHelper.h"
#include "PageManagerEx.h"
#include "PenItem.h"
#include "QmlTypeRegistration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

GraphicsData shape(int id, qint16 action, QVector<QPointF> points, qint16 kind = GraphicsKind::Line)
{
    GraphicsData d;
    d.actionType = action;
    d.graphicsType = kind;
    d.graphicId = id;
    d.points = points;
    d.coursewareId = "cw";
    d.pageId = "1";
    d.roleType = "tea";
    d.penWidth = 3;
    d.color = 0x1e88e5;
    return d;
}

struct Board {
    QWidget container;
    PageManagerEx manager;
    Board()
    {
        container.resize(960, 720);
        manager.setRoleType(0);
        manager.setParentWidget(&container);
        manager.initId("live", "stu1");
        container.show();
        QElapsedTimer t;
        t.start();
        while (!manager.quickWidget()->mainHelper() && t.elapsed() < 15000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        manager.setCurCourseware("cw", "1");
        manager.setCurCoursewareSize("cw", QSize(960, 720), false);
        settle();
    }
    MainHelper *helper() const { return manager.quickWidget()->mainHelper(); }
    void fill(int shapes)
    {
        for (int i = 1; i <= shapes; ++i) {
            const double x = 20 + (i * 37) % 900, y = 20 + (i * 53) % 660;
            const qint16 kind = i % 3 == 0 ? GraphicsKind::Rect : i % 3 == 1 ? GraphicsKind::Line : GraphicsKind::Ellipse;
            helper()->updateGraphicByRemoteData(shape(i, GraphicsAction::Draw, {{x, y}, {x + 30, y + 20}}, kind));
        }
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

Board *g_board = nullptr;

void BM_ReceivedChangeWith1000(benchmark::State &state)
{
    Board &b = *g_board;
    b.helper()->clearAllGraphicItems(true);
    b.settle();
    b.fill(1000);
    qint64 n = 0;
    for (auto _ : state) {
        const double d = double(n++ % 50);
        b.helper()->updateGraphicByRemoteData(shape(500, GraphicsAction::Update, {{100 + d, 100}, {200, 150 + d}}));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceivedChangeWith1000);

void BM_ReceivedNewShapeWith1000(benchmark::State &state)
{
    Board &b = *g_board;
    b.helper()->clearAllGraphicItems(true);
    b.settle();
    b.fill(1000);
    for (auto _ : state) {
        b.helper()->updateGraphicByRemoteData(shape(5000, GraphicsAction::Draw, {{100, 100}, {200, 150}}));
        GraphicsData del = shape(5000, GraphicsAction::Delete, {});
        del.idList = {5000};
        b.helper()->updateGraphicByRemoteData(del);
    }
    state.SetItemsProcessed(state.iterations());
    b.settle();
}
BENCHMARK(BM_ReceivedNewShapeWith1000);

// One pen move drawn and its rectangle repainted on the own layer above the scene.
void BM_PenEventOverShapes(benchmark::State &state)
{
    Board &b = *g_board;
    b.helper()->clearAllGraphicItems(true);
    b.settle();
    b.fill(int(state.range(0)));
    PenItem *layer = b.manager.quickWidget()->otherPenItem();
    GraphicsData start = shape(9000, GraphicsAction::Draw, {{100, 100}}, GraphicsKind::Pen);
    start.phase = StrokePhase::Start;
    start.srcWidth = 960;
    start.srcHeight = 720;
    layer->onExternalGraphicData(1, start, true);
    qint64 n = 1;
    for (auto _ : state) {
        GraphicsData move = start;
        move.phase = StrokePhase::Move;
        const int x = int(100 + n % 700), y = int(100 + (n / 700) % 500);
        move.points = {QPointF(x, y)};
        ++n;
        layer->onExternalGraphicData(1, move, true);
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PenEventOverShapes)->Arg(0)->Arg(500);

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
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zor.board.debug=false\nzor.whiteboard.debug=false\nqml.debug=false"));
    QmlTypeRegistration::setMainThreadId();
    QmlTypeRegistration::registerTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto board = std::make_unique<Board>();
    g_board = board.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto empty = reporter.times.find("BM_PenEventOverShapes/0");
    const auto full = reporter.times.find("BM_PenEventOverShapes/500");
    if (empty != reporter.times.end() && full != reporter.times.end() && empty->second > 0)
        std::printf("pen event with 500 shapes / with none: %.2f (goal <= 1.20)\n", full->second / empty->second);
    board.reset();
    benchmark::Shutdown();
    return 0;
}
