// The microphone mix on 640-byte frames with a full speaker buffer, against
// a bare loop that adds two sample arrays the same way. Prints the ratio.
#include "AudioMixSource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtEndian>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFrame = 640;

QByteArray tone(int bytes, int step)
{
    QByteArray out(bytes, Qt::Uninitialized);
    for (int i = 0; i + 1 < bytes; i += 2)
        qToLittleEndian<qint16>(qint16((i * step) % 60000 - 30000), reinterpret_cast<uchar *>(out.data()) + i);
    return out;
}

// One mix: keep the speaker buffer full, then mix one microphone frame.
void mixOnce(AudioMixSource &mix, const QByteArray &speaker, const QByteArray &mic)
{
    mix.speakerAudioFrameAvailable(speaker);
    mix.micAudioFrameAvailable(mic);
}

void bareOnce(std::vector<int16_t> &out, const std::vector<int16_t> &mic, const std::vector<int16_t> &spk)
{
    for (size_t i = 0; i < mic.size(); ++i) {
        const int v = mic[i] + spk[i] * 100 / 128;
        out[i] = int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    }
}

void BM_MicMix(benchmark::State &state)
{
    AudioMixSource mix;
    mix.speakerAudioFrameAvailable(tone(AudioMixSource::kTrimAbove, 7));
    const QByteArray speaker = tone(kFrame, 3);
    const QByteArray mic = tone(kFrame, 5);
    for (auto _ : state)
        mixOnce(mix, speaker, mic);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MicMix)->Unit(benchmark::kMicrosecond);

void BM_BareMix(benchmark::State &state)
{
    std::vector<int16_t> mic(kFrame / 2, 1200), spk(kFrame / 2, -900), out(kFrame / 2);
    for (auto _ : state) {
        bareOnce(out, mic, spk);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareMix)->Unit(benchmark::kMicrosecond);

template <typename F>
double timeUs(F &&f, int runs)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / runs;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    AudioMixSource mix;
    mix.speakerAudioFrameAvailable(tone(AudioMixSource::kTrimAbove, 7));
    const QByteArray speaker = tone(kFrame, 3), mic = tone(kFrame, 5);
    std::vector<int16_t> m(kFrame / 2, 1200), s(kFrame / 2, -900), o(kFrame / 2);
    const int runs = 20000;
    const double path = timeUs([&] { mixOnce(mix, speaker, mic); }, runs);
    const double bare = timeUs([&] { bareOnce(o, m, s); benchmark::DoNotOptimize(o.data()); }, runs);
    std::printf("microphone mix, 640-byte frames, full speaker buffer: path %.3f us, bare %.3f us, ratio %.2f\n",
                path, bare, bare > 0 ? path / bare : 0.0);
    return 0;
}
