// 1,000 small GET requests to a loopback server, one after the other: over
// CurlPipe (one thread per reply, connections shared between replies), over
// QNetworkAccessManager (keep-alive connections) and, as the bare reference,
// a plain libcurl loop on one reused easy handle. The three rates and the
// ratios CurlPipe/bare and CurlPipe/Qt are printed at the end.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>

#include "CurlPipe.h"
#include "HttpServer.h"

namespace {

constexpr int kRequests = 1000;
QString g_url;
double g_curlRate = 0, g_qtRate = 0, g_bareRate = 0;

size_t keepBody(char *ptr, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(ptr, int(size * count));
    return size * count;
}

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

void BM_BareLibcurlReusedHandle(benchmark::State &state)
{
    const QByteArray url = g_url.toUtf8();
    CURL *curl = curl_easy_init();
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kRequests; ++i) {
            body.clear();
            long code = 0;
            if (curl_easy_perform(curl) != CURLE_OK
                || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code != 200)
                state.SkipWithError("request failed");
            benchmark::DoNotOptimize(body);
        }
        g_bareRate = kRequests * 1000.0 / double(qMax<qint64>(1, clock.elapsed()));
    }
    curl_easy_cleanup(curl);
    state.counters["requests/s"] = benchmark::Counter(kRequests, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_BareLibcurlReusedHandle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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

    if (g_curlRate > 0 && g_qtRate > 0 && g_bareRate > 0)
        std::printf("CurlPipe %.0f requests/s, QNetworkAccessManager %.0f requests/s, bare libcurl %.0f "
                    "requests/s; CurlPipe/bare %.2f (goal >= 0.5), CurlPipe/Qt %.2f (goal >= 1.0)\n",
                    g_curlRate, g_qtRate, g_bareRate, g_curlRate / g_bareRate, g_curlRate / g_qtRate);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
