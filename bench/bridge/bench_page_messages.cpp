// Memory over a long lesson of page messages: a million messages, plain and
// with a key repeated over an object (which Qt 5.15's reader would leak),
// reading the resident set before and after. "rss_growth_kb" should stay near
// zero for both.
#include "VkJSUtils.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toLong() * 4;
}

void readMessages(benchmark::State &state, const QByteArray &message)
{
    VkJSUtils *utils = VkJSUtils::instance();
    const long before = residentKb();
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i)
            benchmark::DoNotOptimize(utils->getJsonObjectFromString(message));
    }
    state.counters["rss_growth_kb"] = double(residentKb() - before);
}

void BM_PlainMessages(benchmark::State &state)
{
    readMessages(state, R"({"callbackId":"c1","plugin":"toast","data":{"msg":"hello"}})");
}

void BM_RepeatedKeyOverObject(benchmark::State &state)
{
    readMessages(state, R"({"callbackId":"c1","plugin":"toast","data":{"msg":"x"},"data":{"msg":"y"}})");
}

}  // namespace

BENCHMARK(BM_PlainMessages)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedKeyOverObject)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
