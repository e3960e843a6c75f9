// The replay window's per-frame work and the player's seek latency, each
// against the bare library call on the same data:
// - cut, scale and convert one 1280 x 720 frame into the board and head
//   pictures (cutFrame) against the same QImage calls written out;
// - from PullStream::skip to the first frame at the new place, against
//   QMediaPlayer::setPosition on the same recording served over loopback
//   HTTP with byte ranges.
// Prints the ratios.

#include "HttpServer.h"
#include "PullStream.h"
#include "ReplayLogic.h"

#include <QAbstractVideoSurface>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

QImage testFrame()
{
    QImage f(1280, 720, QImage::Format_RGB888);
    for (int y = 0; y < 720; ++y) {
        uchar *row = f.scanLine(y);
        for (int x = 0; x < 1280 * 3; ++x)
            row[x] = uchar((x * 7 + y * 13) & 0xff);
    }
    return f;
}

void BM_CutFrame(benchmark::State &state)
{
    const QImage frame = testFrame();
    QImage board, head;
    for (auto _ : state) {
        replay::cutFrame(frame, 1373, QSize(458, 1030), &board, &head);
        benchmark::DoNotOptimize(board.constBits());
    }
}
BENCHMARK(BM_CutFrame);

void BM_BareQImage(benchmark::State &state)
{
    const QImage frame = testFrame();
    for (auto _ : state) {
        QImage board = frame.copy(0, 0, 960, 720).scaled(1373, 1029, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           .convertToFormat(QImage::Format_RGBA8888);
        QImage head = frame.copy(960, 0, 320, 720).scaled(458, 1030, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                          .convertToFormat(QImage::Format_RGBA8888);
        benchmark::DoNotOptimize(board.constBits());
        benchmark::DoNotOptimize(head.constBits());
    }
}
BENCHMARK(BM_BareQImage);

// Frames of the bare player, with their presentation time.
class Surface : public QAbstractVideoSurface {
public:
    std::function<void(qint64)> onFrame;
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType t) const override
    {
        return t == QAbstractVideoBuffer::NoHandle ? QList<QVideoFrame::PixelFormat>{QVideoFrame::Format_RGB32}
                                                   : QList<QVideoFrame::PixelFormat>{};
    }
    bool present(const QVideoFrame &f) override
    {
        if (f.isValid() && f.startTime() >= 0 && onFrame)
            onFrame(f.startTime() / 1000);
        return true;
    }
};

bool waitFor(const std::function<bool()> &pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// Mean milliseconds from asking for each target to the first frame at or
// after it (within one second).
double seekLatency(const std::function<void(int)> &seek, const qint64 *lastFrameMs)
{
    const int targets[] = {20, 5, 25, 10, 15, 3};
    double total = 0;
    int n = 0;
    for (int s : targets) {
        QElapsedTimer t;
        t.start();
        seek(s);
        const qint64 want = qint64(s) * 1000;
        if (waitFor([&] { return *lastFrameMs >= want && *lastFrameMs < want + 1000; }, 3000)) {
            total += double(t.nsecsElapsed()) / 1e6;
            ++n;
        }
        waitFor([] { return false; }, 200);
    }
    return n ? total / n : -1;
}

void measureSeeks()
{
    QFile file(QStringLiteral(REPLAY_MEDIA));
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("seek latency: no recording at %s\n", REPLAY_MEDIA);
        return;
    }
    const QByteArray data = file.readAll();
    zor::http::Server server;
    server.routePrefix("GET", "/", [&data](const zor::http::Request &req) {
        return zor::http::Response::bytes(data, "video/webm", req.header("Range"));
    });
    if (!server.listen()) {
        std::printf("seek latency: no server\n");
        return;
    }
    const QString url = server.baseUrl() + "/r.webm";

    zor::pull::PullStream pull;
    QMediaPlayer bare(nullptr, QMediaPlayer::VideoSurface);
    Surface surface;
    qint64 bareMs = -1;
    surface.onFrame = [&](qint64 ms) { bareMs = ms; };
    bare.setVideoOutput(&surface);

    // The stand-in hands frames out without times; the frame after a skip
    // is the one at the new place, so the first frame after the call counts.
    int pullFrames = 0;
    QObject::connect(&pull, &zor::pull::PullStream::imageAvailable, [&] { ++pullFrames; });
    pull.playFile(url, 0);
    waitFor([&] { return pullFrames > 5; }, 5000);
    double pullTotal = 0;
    int pullN = 0;
    for (int s : {20, 5, 25, 10, 15, 3}) {
        waitFor([] { return false; }, 200);
        const int before = pullFrames;
        QElapsedTimer t;
        t.start();
        pull.skip(float(s));
        if (waitFor([&] { return pullFrames > before; }, 3000)) {
            pullTotal += double(t.nsecsElapsed()) / 1e6;
            ++pullN;
        }
    }
    pull.stop();

    bare.setMedia(QUrl(url));
    bare.play();
    waitFor([&] { return bareMs > 200; }, 5000);
    const double bareAvg = seekLatency([&](int s) { bare.setPosition(qint64(s) * 1000); }, &bareMs);
    bare.stop();
    const double pullAvg = pullN ? pullTotal / pullN : -1;
    std::printf("seek latency: PullStream::skip %.1f ms, QMediaPlayer::setPosition %.1f ms, ratio %.2f\n", pullAvg,
                bareAvg, bareAvg > 0 ? pullAvg / bareAvg : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_GSTREAMER_PLAYBIN_AUDIOSINK"))
        qputenv("QT_GSTREAMER_PLAYBIN_AUDIOSINK", "fakeaudiosink");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Ratio of the cut against the bare calls, timed the same way.
    const QImage frame = testFrame();
    auto time = [](const std::function<void()> &f) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 200; ++i)
            f();
        return double(t.nsecsElapsed()) / 1e6 / 200;
    };
    QImage b, h;
    const double cut = time([&] { replay::cutFrame(frame, 1373, QSize(458, 1030), &b, &h); });
    const double bare = time([&] {
        b = frame.copy(0, 0, 960, 720).scaled(1373, 1029, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(QImage::Format_RGBA8888);
        h = frame.copy(960, 0, 320, 720).scaled(458, 1030, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(QImage::Format_RGBA8888);
    });
    std::printf("frame cut: cutFrame %.3f ms, bare QImage %.3f ms, ratio %.2f\n", cut, bare, cut / bare);
    measureSeeks();
    return 0;
}
