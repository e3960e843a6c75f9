// The log masker on 1 MB inputs of the shapes that cost it most, on both
// entry points (text and JSON), each beside two bare references from the same
// run: the UTF-8 round trip every JSON call makes (QString::fromUtf8 and
// toUtf8) and Qt's own JSON reader on the same bytes. Then a 1 MB reply of each
// shape through NetworkHelper from a loopback server on its own thread: the
// longest time the GUI thread is held while the reply is taken and logged,
// beside a plain 1 MB JSON reply (the bare reference: reading and parsing).
//
// Goals: every shape masked in under 50 ms on each entry point; a 1 MB reply
// through NetworkHelper holds the GUI thread under 100 ms. Exit status 1 when
// a goal is missed. --rounds=N (default 7): figures are the best and the
// median of N rounds.
#include "HttpServer.h"
#include "NetworkHelper.h"
#include "SecretMask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 1024 * 1024;

QByteArray fill(const QByteArray &head, const QByteArray &unit, const QByteArray &tail = QByteArray())
{
    QByteArray out = head;
    out.reserve(kSize);
    while (out.size() + unit.size() + tail.size() <= kSize)
        out += unit;
    return out + tail;
}

struct Shape {
    const char *name;
    QByteArray bytes;
};

std::vector<Shape> shapes()
{
    return {
        {"key chain", fill("{", R"("token":)", R"("x"})")},
        {"key chain, escaped", fill(R"({"d":")", R"(\"token\":)", R"(\"x\""})")},
        {"key chain, escaped twice", fill(R"({"d":")", R"(\\\"token\\\":)", R"("})")},
        {"key chain, percent-encoded", fill("u=", "%22token%22%3A")},
        {"key chain, bare", fill("", "token=")},
        {"key chain, \\u-escaped keys", fill("{", R"("\u0074\u006f\u006b\u0065\u006e":)", R"("x"})")},
        {"deep nesting, objects", fill("", R"({"a":)")},
        {"deep nesting, credential objects", fill("", R"({"token":)")},
        {"deep nesting, arrays", fill("", "[")},
        {"backslash run", fill("\"", "\\")},
        {"backslash-quote levels", fill("", R"("\"\\\"\\\\\\\")")},
        {"many short pairs, query", fill("?", "a=1&token=x&")},
        {"many short pairs, json", fill("[", R"({"k":"v","token":"x"},)", "{}]")},
        {"one long cookie line", fill("Cookie: ", "b=2; ")},
        {"folded header lines", fill("Authorization: x", "\r\n y")},
        {"addresses with userinfo", fill("", "http://u:p@h ")},
        {"header list pairs", fill("[", R"(["Authorization","x"],)", "[]]")},
        {"name and value objects", fill("[", R"({"name":"Cookie","value":"x"},)", "{}]")},
        {"plain json reply", fill(R"({"list":[)", R"({"planId":1001,"name":"lesson","teacher":"t"},)", "{}]}")},
    };
}

template <typename F>
std::pair<double, double> bestAndMedian(int rounds, F f)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

volatile int g_sink = 0;

// The longest gap between two turns of the GUI thread's event loop while one
// reply of `body` is taken through NetworkHelper.
double guiHeldMs(const QString &url)
{
    zor::network::NetworkHelper helper(nullptr, QStringLiteral("bench"));
    QEventLoop loop;
    QElapsedTimer clock;
    double longest = 0;
    qint64 last = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, double(now - last) / 1e6);
        last = now;
    });
    bool answered = false;
    QObject::connect(&helper, &zor::network::NetworkHelper::httpFinished, [&](bool, const QJsonValue &, const QString &) {
        answered = true;
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, double(now - last) / 1e6);
        loop.quit();
    });
    clock.start();
    tick.start();
    helper.post(url, "{}", true, 60000);
    loop.exec();
    return answered ? longest : -1;
}

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &msg) { g_sink += msg.size(); }

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));

    const std::vector<Shape> all = shapes();
    bool met = true;
    std::printf("Masking 1 MB, ms (best / median of %d):\n", rounds);
    std::printf("%-34s %15s %15s %15s %15s\n", "shape", "text", "json", "utf8 round trip", "Qt JSON reader");
    for (const Shape &s : all) {
        const QString text = QString::fromUtf8(s.bytes);
        const auto viaText = bestAndMedian(rounds, [&] { g_sink += zor::log::maskSecretsInText(text).size(); });
        const auto viaJson = bestAndMedian(rounds, [&] { g_sink += zor::log::maskSecretsInJson(s.bytes).size(); });
        const auto utf8 = bestAndMedian(rounds, [&] { g_sink += QString::fromUtf8(s.bytes).toUtf8().size(); });
        const auto reader = bestAndMedian(rounds, [&] { g_sink += QJsonDocument::fromJson(s.bytes).isNull(); });
        const bool ok = viaText.second < 50 && viaJson.second < 50;
        met = met && ok;
        std::printf("%-34s %6.1f / %6.1f %6.1f / %6.1f %6.1f / %6.1f %6.1f / %6.1f%s\n", s.name, viaText.first,
                    viaText.second, viaJson.first, viaJson.second, utf8.first, utf8.second, reader.first,
                    reader.second, ok ? "" : "  over 50 ms");
    }

    // The server answers on its own thread, so only the client's work holds
    // the GUI thread.
    QThread serverThread;
    serverThread.start();
    zor::http::Server server;
    for (int k = 0; k < int(all.size()); ++k) {
        const QByteArray body = all[std::size_t(k)].bytes;
        server.route("POST", QStringLiteral("/r%1").arg(k), [body](const zor::http::Request &) {
            return zor::http::Response::json(body);
        });
    }
    server.moveToThread(&serverThread);
    bool listening = false;
    QMetaObject::invokeMethod(&server, [&] { listening = server.listen(); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "could not listen on 127.0.0.1\n");
        return 2;
    }
    qInstallMessageHandler(quietMessages);  // the helper's log lines are made, not printed
    zor::network::NetworkHelper::initialize();
    std::printf("\nA 1 MB reply through NetworkHelper: GUI thread held, ms (best / median of %d):\n", rounds);
    for (int k = 0; k < int(all.size()); ++k) {
        const QString url = server.baseUrl() + QStringLiteral("/r%1").arg(k);
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r)
            ms.push_back(guiHeldMs(url));
        std::sort(ms.begin(), ms.end());
        const bool ok = ms.front() >= 0 && ms[ms.size() / 2] < 100;
        met = met && ok;
        std::printf("%-34s %6.1f / %6.1f%s\n", all[std::size_t(k)].name, ms.front(), ms[ms.size() / 2],
                    ok ? "" : "  over 100 ms");
    }
    QMetaObject::invokeMethod(&server, [&] { server.moveToThread(app.thread()); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::printf("\n%s\n", met ? "goals met" : "goals NOT met");
    return met ? 0 : 1;
}
