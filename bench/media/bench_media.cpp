// Speed of the video frame path: an engine frame (1280x720 or 1920x1080 I420)
// through the frame observer (buffer reuse, box scale into the 960x720
// target, conversion into a pooled RGB frame) against the bare libyuv calls
// on the same frames; and an own 1280x720 camera picture to the head tile's
// inset and publish picture against bare QImage scaling. After the runs it
// prints the ratios and the allocations per frame in steady state.

#include "AllocationCounter.h"
#include "HeadVideoWidget.h"
#include "VideoFrameObserver.h"
#include "VideoImageItem.h"
#include "ZorRtcEngine.h"

#include <QApplication>
#include <QPainter>
#include <QtQml>

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <chrono>
#include <cstdio>
#include <vector>


namespace {

constexpr int kTargetW = 960;
constexpr int kTargetH = 720;

struct Frame {
    int w, h;
    std::vector<uint8_t> y, u, v;
    Frame(int width, int height) : w(width), h(height), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size())
    {
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = uint8_t(16 + (i * 7) % 219);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = uint8_t(64 + i % 128);
            v[i] = uint8_t(192 - i % 128);
        }
    }
    rtc::RTCVideoFrame record() const
    {
        rtc::RTCVideoFrame f;
        f.width = w;
        f.height = h;
        f.yStride = w;
        f.uStride = f.vStride = w / 2;
        f.yBuffer = y.data();
        f.uBuffer = u.data();
        f.vBuffer = v.data();
        return f;
    }
};

// The bare calls with buffers made once.
struct Bare {
    std::vector<uint8_t> yuv = std::vector<uint8_t>(size_t(kTargetW) * kTargetH * 3 / 2);
    std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(kTargetW) * kTargetH * 3);
    void run(const Frame &f)
    {
        uint8_t *y = yuv.data();
        uint8_t *u = y + kTargetW * kTargetH;
        uint8_t *v = u + kTargetW * kTargetH / 4;
        libyuv::I420Scale(f.y.data(), f.w, f.u.data(), f.w / 2, f.v.data(), f.w / 2, f.w, f.h, y, kTargetW, u,
                          kTargetW / 2, v, kTargetW / 2, kTargetW, kTargetH, libyuv::kFilterBox);
        libyuv::I420ToRAW(y, kTargetW, u, kTargetW / 2, v, kTargetW / 2, rgb.data(), kTargetW * 3, kTargetW, kTargetH);
    }
};

struct Path {
    VideoFrameObserver observer;
    Path()
    {
        observer.setTargetWidth(kTargetW);
        observer.setTargetHeight(kTargetH);
    }
    void run(const rtc::RTCVideoFrame &f) { benchmark::DoNotOptimize(observer.convert(1, f)); }
};

void BM_FramePath(benchmark::State &state)
{
    const Frame frame(int(state.range(0)), int(state.range(1)));
    const rtc::RTCVideoFrame record = frame.record();
    Path path;
    for (auto _ : state)
        path.run(record);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FramePath)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_BareLibyuv(benchmark::State &state)
{
    const Frame frame(int(state.range(0)), int(state.range(1)));
    Bare bare;
    for (auto _ : state) {
        bare.run(frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLibyuv)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

HeadVideoWidget *g_head = nullptr;

void BM_OwnFrameToTile(benchmark::State &state)
{
    const Frame frame(1280, 720);
    VideoFrameObserver observer;
    observer.setTargetWidth(1280);
    observer.setTargetHeight(720);
    const RgbFrame rgb = observer.convert(0, frame.record());
    for (auto _ : state) {
        g_head->onShowCameraData(rgb, 0);
        benchmark::DoNotOptimize(g_head->composePublishFrame());
    }
}
BENCHMARK(BM_OwnFrameToTile)->Unit(benchmark::kMicrosecond);

void BM_BareQImageTile(benchmark::State &state)
{
    const Frame frame(1280, 720);
    VideoFrameObserver observer;
    observer.setTargetWidth(1280);
    observer.setTargetHeight(720);
    const RgbFrame rgb = observer.convert(0, frame.record());
    QImage canvas(480, 360, QImage::Format_RGB888);
    for (auto _ : state) {
        const QImage tile = rgb.view().scaled(320, 240, Qt::KeepAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(tile.scaled(120, 90, Qt::KeepAspectRatio, Qt::FastTransformation));
        QPainter p(&canvas);
        p.fillRect(canvas.rect(), Qt::black);
        p.drawImage(0, 90, tile);
        p.end();
        benchmark::DoNotOptimize(canvas.copy());
    }
}
BENCHMARK(BM_BareQImageTile)->Unit(benchmark::kMicrosecond);

template <typename F>
double msPerRun(F &&f, int runs)
{
    for (int i = 0; i < 5; ++i)
        f();
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            f();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / runs;
        best = std::min(best, ms);
    }
    return best;
}

void summary()
{
    std::printf("\nframe path against bare libyuv (best of 5 rounds of 100 frames):\n");
    for (auto [w, h] : {std::pair<int, int>{1280, 720}, {1920, 1080}}) {
        const Frame frame(w, h);
        const rtc::RTCVideoFrame record = frame.record();
        Path path;
        Bare bare;
        const double p = msPerRun([&] { path.run(record); }, 100);
        const double b = msPerRun([&] { bare.run(frame); }, 100);
        zortest::allocations::start();
        for (int i = 0; i < 100; ++i)
            path.run(record);
        const long allocations = zortest::allocations::stop();
        std::printf("  %4dx%-4d -> 960x720: path %.3f ms, bare %.3f ms, ratio %.2f (goal <= 1.2); "
                    "allocations per frame %.2f; dropped %llu\n",
                    w, h, p, b, p / b, double(allocations) / 100,
                    static_cast<unsigned long long>(path.observer.droppedFrames()));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    qmlRegisterType<VideoImageItem>("GLGraphics", 1, 0, "VideoImageItem");
    HeadVideoWidget head;
    head.setCameraOn(true);
    g_head = &head;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
