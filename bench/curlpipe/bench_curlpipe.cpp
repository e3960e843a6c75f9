// 1,000 small GET requests to a loopback server, one after the other: over
// CurlPipe (one thread and one connection per reply) and over
// QNetworkAccessManager (keep-alive connections), with both rates and their
// ratio printed at the end.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "CurlPipe.h"
#include "HttpServer.h"

namespace {

constexpr int kRequests = 1000;
QString g_url;
double g_curlRate = 0, g_qtRate = 0;

void BM_CurlPipe(benchmark::State &state)
{
    QCurlNetworkManager manager;
    QCurlNetworkRequest request;
    request.setUrl(QUrl(g_url));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kRequests; ++i) {
            QCurlNetworkReply *reply = manager.request(request);
            reply->start();
            reply->wait();
            if (reply->httpCode() != 200)
                state.SkipWithError("request failed");
            benchmark::DoNotOptimize(reply->body());
            delete reply;
        }
        g_curlRate = kRequests * 1000.0 / double(qMax<qint64>(1, clock.elapsed()));
    }
    state.counters["requests/s"] = benchmark::Counter(kRequests, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_QNetworkAccessManager(benchmark::State &state)
{
    QNetworkAccessManager nam;
    const QNetworkRequest request{QUrl(g_url)};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kRequests; ++i) {
            QNetworkReply *reply = nam.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished())
                loop.exec();
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                state.SkipWithError("request failed");
            benchmark::DoNotOptimize(reply->readAll());
            delete reply;
        }
        g_qtRate = kRequests * 1000.0 / double(qMax<qint64>(1, clock.elapsed()));
    }
    state.counters["requests/s"] = benchmark::Counter(kRequests, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_CurlPipe)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QNetworkAccessManager)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The server answers on a thread of its own so that both clients may block.
    QThread serverThread;
    auto *server = new zor::http::Server;
    server->route("GET", "/small", [](const zor::http::Request &) {
        return zor::http::Response::json(R"({"result":0,"data":{}})");
    });
    if (!server->listen())
        return 1;
    g_url = server->baseUrl() + QStringLiteral("/small");
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();

    if (!QCurlNetworkManager::initialize())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    QCurlNetworkManager::cleanup();

    if (g_curlRate > 0 && g_qtRate > 0)
        std::printf("CurlPipe %.0f requests/s, QNetworkAccessManager %.0f requests/s, ratio %.2f\n",
                    g_curlRate, g_qtRate, g_curlRate / g_qtRate);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
