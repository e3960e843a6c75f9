// 1,000 small GET requests to a loopback server, one after the other: over
// CurlPipe (one thread per reply, connections shared between replies), over
// QNetworkAccessManager (keep-alive connections) and, as the bare reference,
// a plain libcurl loop on one reused easy handle. A fourth loop runs the bare
// libcurl request on a new thread each time: what a thread per request costs
// on this machine, the floor of a design that gives every reply its thread.
// A fifth calls a reply's run() on the benchmark's own thread: CurlPipe's
// transfer without its thread, beside the bare loop.
//
// The loops take turns for several rounds (--rounds=N, default 5). Printed:
// per loop the best and median rate and the client CPU time per request (the
// process's CPU time without the server's thread), then CurlPipe/bare and
// CurlPipe/Qt from the same rounds (wall time and CPU time), with the load
// average before and after; then, from one more CurlPipe loop, how a
// request's wall time splits between the thread starting, the transfer and
// the thread ending. The connections column counts the TCP connections each
// loop opened over all its rounds. --only=<text> runs only the loops whose name
// holds the text (for profiling one of them).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <curl/curl.h>
#include <functional>
#include <string>
#include <pthread.h>
#include <thread>
#include <vector>

#include "CurlPipe.h"
#include "HttpServer.h"

namespace {

constexpr int kRequests = 1000;
QString g_url;
clockid_t g_serverClock;

size_t keepBody(char *ptr, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(ptr, int(size * count));
    return size * count;
}

double seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU time of every thread of the process, ended ones included, less the
// server's thread.
double clientCpu() { return seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(g_serverClock); }

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return f.readAll().split(' ').mid(0, 3).join(' ');
}

// One loop of kRequests; false when a request failed.
int connectionsAccepted(zor::http::Server *server)
{
    int n = 0;
    QMetaObject::invokeMethod(server, [&] { n = server->connectionsAccepted(); }, Qt::BlockingQueuedConnection);
    return n;
}

bool curlPipeLoop()
{
    QCurlNetworkManager manager;
    QCurlNetworkRequest request;
    request.setUrl(QUrl(g_url));
    bool ok = true;
    for (int i = 0; i < kRequests; ++i) {
        QCurlNetworkReply *reply = manager.request(request);
        reply->start();
        reply->wait();
        ok = ok && reply->httpCode() == 200 && !reply->body().isEmpty();
        delete reply;
    }
    return ok;
}

// Where a CurlPipe request's wall time goes, medians and 90th percentiles
// over one more loop: start() to the new thread running, the transfer in
// run(), and run()'s end to wait() returning (the thread ending).
QByteArray curlPipePhases()
{
    QCurlNetworkManager manager;
    QCurlNetworkRequest request;
    request.setUrl(QUrl(g_url));
    QElapsedTimer clock;
    clock.start();
    std::vector<double> starting, transfer, ending;
    for (int i = 0; i < kRequests; ++i) {
        QCurlNetworkReply *reply = manager.request(request);
        qint64 started = 0, finished = 0;
        QObject::connect(reply, &QThread::started, [&] { started = clock.nsecsElapsed(); });
        QObject::connect(reply, &QCurlNetworkReply::finished, [&] { finished = clock.nsecsElapsed(); });
        const qint64 t0 = clock.nsecsElapsed();
        reply->start();
        reply->wait();
        const qint64 t1 = clock.nsecsElapsed();
        delete reply;
        starting.push_back((started - t0) / 1e3);
        transfer.push_back((finished - started) / 1e3);
        ending.push_back((t1 - finished) / 1e3);
    }
    QByteArray out = QByteArray("CurlPipe, where a request's wall time goes (one more loop, load average ")
        + loadAverage() + "):\n";
    const auto show = [&out](const char *name, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        out += QByteArray::fromStdString("  " + std::string(name)).leftJustified(42)
            + QByteArray("median ") + QByteArray::number(v[v.size() / 2], 'f', 1)
            + " us, 90th percentile " + QByteArray::number(v[v.size() * 9 / 10], 'f', 1) + " us\n";
    };
    show("start() until the reply's thread runs", starting);
    show("the transfer (run())", transfer);
    show("run() ended until wait() returns", ending);
    return out;
}

// Reaches the transfer a reply's thread runs, to call it without a thread.
struct InlineReply : QCurlNetworkReply {
    using QCurlNetworkReply::QCurlNetworkReply;
    void runHere() { run(); }
};

bool curlPipeWithoutThreadLoop()
{
    QCurlNetworkRequestData data;
    data.url = QUrl(g_url);
    bool ok = true;
    for (int i = 0; i < kRequests; ++i) {
        auto *reply = new InlineReply(data);
        reply->runHere();
        ok = ok && reply->httpCode() == 200 && !reply->body().isEmpty();
        delete reply;
    }
    return ok;
}

bool qtLoop()
{
    static QNetworkAccessManager *nam = new QNetworkAccessManager;  // keeps its connections
    const QNetworkRequest request{QUrl(g_url)};
    bool ok = true;
    for (int i = 0; i < kRequests; ++i) {
        QNetworkReply *reply = nam->get(request);
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ok = ok && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
            && !reply->readAll().isEmpty();
        delete reply;
    }
    return ok;
}

struct BareHandle {
    CURL *curl = nullptr;
    QByteArray url;
    QByteArray body;
    BareHandle()
    {
        url = g_url.toUtf8();
        curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    }
    ~BareHandle() { curl_easy_cleanup(curl); }
    bool get()
    {
        body.clear();
        long code = 0;
        return curl_easy_perform(curl) == CURLE_OK
            && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code == 200
            && !body.isEmpty();
    }
};

bool bareLoop()
{
    static BareHandle *handle = new BareHandle;  // reused across rounds
    bool ok = true;
    for (int i = 0; i < kRequests; ++i)
        ok = handle->get() && ok;
    return ok;
}

bool bareThreadPerRequestLoop()
{
    static BareHandle *handle = new BareHandle;
    bool ok = true;
    for (int i = 0; i < kRequests; ++i) {
        bool one = false;
        std::thread worker([&] { one = handle->get(); });
        worker.join();
        ok = ok && one;
    }
    return ok;
}

struct Loop {
    const char *name;
    std::function<bool()> run;
    std::vector<double> rate;     // requests per second of wall time
    std::vector<double> cpuUs;    // client CPU time per request, microseconds
    int connections = 0;          // opened by the server during the timed rounds
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

double best(const std::vector<double> &v, bool highest)
{
    return v.empty() ? 0 : (highest ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    const char *only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
    }

    // The server answers on a thread of its own so that every client may block.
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
    QMetaObject::invokeMethod(server, [] { pthread_getcpuclockid(pthread_self(), &g_serverClock); },
                              Qt::BlockingQueuedConnection);

    if (!QCurlNetworkManager::initialize())
        return 1;

    std::vector<Loop> loops;
    loops.push_back({"bare libcurl, reused handle", bareLoop, {}, {}});
    loops.push_back({"bare libcurl, reused handle, new thread a request", bareThreadPerRequestLoop, {}, {}});
    loops.push_back({"CurlPipe (a thread per reply)", curlPipeLoop, {}, {}});
    loops.push_back({"QNetworkAccessManager", qtLoop, {}, {}});
    loops.push_back({"CurlPipe's transfer on the caller's thread (no thread)", curlPipeWithoutThreadLoop, {}, {}});
    enum { Bare, BareThread, CurlPipe, Qt, CurlPipeInline };

    const QByteArray loadBefore = loadAverage();
    // Warm-up: connections open, caches filled, code paged in.
    const auto skipped = [only](const Loop &l) { return only && !std::strstr(l.name, only); };
    for (Loop &l : loops)
        if (!skipped(l))
            l.run();
    std::vector<double> wallRatioBare, wallRatioQt, cpuRatioBare, cpuRatioQt, inlineRatioBare, threadRatioBare;
    for (int r = 0; r < rounds; ++r) {
        // A different loop leads each round, so load changes spread over all.
        for (size_t k = 0; k < loops.size(); ++k) {
            Loop &l = loops[(k + size_t(r)) % loops.size()];
            if (skipped(l))
                continue;
            const int connections0 = connectionsAccepted(server);
            const double cpu0 = clientCpu();
            QElapsedTimer clock;
            clock.start();
            if (!l.run()) {
                std::fprintf(stderr, "%s: a request failed\n", l.name);
                return 1;
            }
            const double wall = double(clock.nsecsElapsed()) / 1e9;
            l.rate.push_back(kRequests / wall);
            l.cpuUs.push_back((clientCpu() - cpu0) * 1e6 / kRequests);
            l.connections += connectionsAccepted(server) - connections0;
        }
        if (only)
            continue;
        wallRatioBare.push_back(loops[CurlPipe].rate.back() / loops[Bare].rate.back());
        wallRatioQt.push_back(loops[CurlPipe].rate.back() / loops[Qt].rate.back());
        cpuRatioBare.push_back(loops[Bare].cpuUs.back() / loops[CurlPipe].cpuUs.back());
        cpuRatioQt.push_back(loops[Qt].cpuUs.back() / loops[CurlPipe].cpuUs.back());
        inlineRatioBare.push_back(loops[CurlPipeInline].rate.back() / loops[Bare].rate.back());
        threadRatioBare.push_back(loops[BareThread].rate.back() / loops[Bare].rate.back());
    }
    const QByteArray loadAfter = loadAverage();
    const QByteArray phases = skipped(loops[CurlPipe]) ? QByteArray() : curlPipePhases();
    QCurlNetworkManager::cleanup();

    std::printf("%d sequential GETs to a loopback server, %d rounds; load average %s before, %s after\n",
                kRequests, rounds, loadBefore.constData(), loadAfter.constData());
    std::printf("%-55s %12s %12s %16s %16s %12s\n", "", "best req/s", "median req/s", "best CPU us/req",
                "median CPU us/req", "connections");
    for (const Loop &l : loops)
        if (!skipped(l))
            std::printf("%-55s %12.0f %12.0f %16.1f %16.1f %12d\n", l.name, best(l.rate, true), median(l.rate),
                        best(l.cpuUs, false), median(l.cpuUs), l.connections);
    if (!only) {
        std::printf("CurlPipe/bare: wall %.2f best, %.2f median; CPU %.2f best, %.2f median (goal >= 0.5)\n",
                    best(wallRatioBare, true), median(wallRatioBare), best(cpuRatioBare, true), median(cpuRatioBare));
        std::printf("CurlPipe/Qt:   wall %.2f best, %.2f median; CPU %.2f best, %.2f median (goal >= 1.0)\n",
                    best(wallRatioQt, true), median(wallRatioQt), best(cpuRatioQt, true), median(cpuRatioQt));
        std::printf("CurlPipe's transfer without its thread/bare: wall %.2f best, %.2f median; "
                    "bare with a new thread a request/bare: wall %.2f best, %.2f median\n",
                    best(inlineRatioBare, true), median(inlineRatioBare), best(threadRatioBare, true),
                    median(threadRatioBare));
        std::printf("(ratios per round, rates over rates and CPU time per request inverted, so higher is better "
                    "for CurlPipe)\n");
    }

    std::fputs(phases.constData(), stdout);

    serverThread.quit();
    serverThread.wait();
    return 0;
}
