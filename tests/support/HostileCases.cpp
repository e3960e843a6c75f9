#include "HostileCases.h"

#include "Wait.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

namespace zortest::hostile {

QStringList caseNames()
{
    return {"endless body", "length beyond the bound", "length short of the body", "length longer than the body",
            "stall", "drip", "slower than the time limit", "drip under the floor rate", "slow but honest",
            "chunked drip", "drip announcing 900 MB", "whole body, then held open", "honest, chunked, behind a redirect"};
}

QByteArray honestBody()
{
    QByteArray x;
    for (int i = 0; i < 20; ++i)
        x += QByteArray(500, char('a' + i));
    return x;
}

Case makeCase(const QString &name)
{
    Case c;
    HostileHttpsServer::Behaviour &b = c.behaviour;
    const QByteArray honest = honestBody();
    c.content = honest;
    if (name == "endless body") {
        b.declared = -1;
        b.filler = kEndless;
    } else if (name == "length beyond the bound") {
        b.declared = 1LL << 40;
        b.filler = kEndless;
    } else if (name == "length short of the body") {
        b.declared = honest.size() / 2;
        b.body = honest;
    } else if (name == "length longer than the body") {
        b.declared = honest.size() * 2;
        b.body = honest;
    } else if (name == "stall") {
        b.declared = honest.size();
        b.body = honest.left(1000);
        b.holdOpen = true;
    } else if (name == "drip") {
        // A byte every 100 ms: far under the stall rule's bytes per window.
        b.declared = honest.size();
        b.body = honest.left(10);
        b.dripMs = 100;
        b.holdOpen = true;
    } else if (name == "slower than the time limit") {
        // Well above the stall rule, but it would need a minute.
        b.declared = 60000;
        b.dripMs = 100;
        b.dripBytes = 100;
        b.drips = 600;
        c.content = QByteArray(60000, 'd');
    } else if (name == "drip under the floor rate") {
        // Its size known: well within the stall rule and the overall limit,
        // but 7.5 s where the floor rate allows 5 s.
        b.declared = 10000;
        b.dripMs = 300;
        b.dripBytes = 400;
        b.drips = 25;
        c.content = QByteArray(10000, 'd');
    } else if (name == "slow but honest") {
        // 2.5 times the floor rate: done in 2 s of the 5 s its size allows.
        b.declared = 10000;
        b.dripMs = 100;
        b.dripBytes = 500;
        b.drips = 20;
        c.completes = true;
        c.content = QByteArray(10000, 'd');
    } else if (name == "chunked drip" || name == "drip announcing 900 MB") {
        // 200 bytes every 500 ms: four times the stall rule's bytes in every
        // window, a fifth of the floor rate, for ever. No length, or one
        // within the bound whose time at the floor rate is past the overall
        // limit: only the floor rate ends it before the hour.
        b.declared = name == "chunked drip" ? -1 : 900LL * 1000 * 1000;
        b.dripMs = 500;
        b.dripBytes = 200;
        b.holdOpen = true;
        c.totalMs = kHourMs;
        c.bound = 1024LL * 1024 * 1024;
        // Listed, a size that takes 50 s at the floor rate.
        c.content = QByteArray(100000, 'd');
    } else if (name == "whole body, then held open") {
        // Everything announced arrives at once and the connection stays:
        // complete, not late.
        b.body = honest;
        b.holdOpen = true;
        c.completes = true;
    } else if (name == "honest, chunked, behind a redirect") {
        // A redirect announcing its empty body, then 30000 bytes with no
        // length at 2.5 times the floor rate: 6 s, past the shortest limit a
        // length of 0 would set.
        b.redirectFirst = true;
        b.declared = -1;
        b.dripMs = 100;
        b.dripBytes = 500;
        b.drips = 60;
        c.completes = true;
        c.content = QByteArray(30000, 'd');
    }
    return c;
}

void addCaseRows()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : caseNames())
        QTest::newRow(qPrintable(name)) << name;
}

Served serve(HostileHttpsServer &server, const QString &name, const QString &fileName)
{
    static int serial = 0;
    Served s;
    s.c = makeCase(name);
    s.path = QStringLiteral("/h%1/%2").arg(++serial).arg(fileName);
    s.sentBefore = server.bytesSent();
    server.serve(s.path, s.c.behaviour);
    return s;
}

Outcome run(const QString &file, const std::function<void()> &start, const std::function<int()> &state)
{
    Outcome o;
    ResourceSampler sampler(file);
    QElapsedTimer clock;
    clock.start();
    start();
    const bool ended = waitUntil([&] { return state() >= 0; }, 30000);
    o.ms = clock.elapsed();
    sampler.sample();
    o.ended = ended;
    o.ok = ended && state() > 0;
    o.fileLeft = QFileInfo::exists(file);
    o.peakFile = sampler.peakFileBytes();
    o.rssGrowth = sampler.rssGrowthBytes();
    return o;
}

QString judge(const QString &loader, const QString &name, const Outcome &o, bool completes, qint64 bound)
{
    qInfo().noquote() << QStringLiteral("figures | %1 | %2 | %3 after %4 ms | file peak %5 bytes, left: %6 | "
                                        "RSS +%7 KiB | server sent %8 bytes")
                             .arg(loader, name, o.ok ? "complete" : "failed")
                             .arg(o.ms)
                             .arg(o.peakFile)
                             .arg(o.ok ? "kept" : o.fileLeft ? "yes" : "no")
                             .arg(o.rssGrowth / 1024)
                             .arg(o.sent);
    if (!o.ended)
        return QStringLiteral("still running after %1 ms").arg(o.ms);
    if (o.ok != completes)
        return QStringLiteral("%1 where %2 was due").arg(o.ok ? "complete" : "failed", completes ? "complete" : "a failure");
    if (!o.ok && o.fileLeft)
        return QStringLiteral("a failed download left its file");
    if (o.peakFile > bound)
        return QStringLiteral("the file reached %1 bytes, bound %2").arg(o.peakFile).arg(bound);
    // Generous: the faults this guards against took gigabytes.
    if (o.rssGrowth > 64 * 1024 * 1024)
        return QStringLiteral("memory grew by %1 bytes").arg(o.rssGrowth);
    if (o.ms > kTotalMs + 3 * kWindowMs)
        return QStringLiteral("it took %1 ms, past the time rules").arg(o.ms);
    return QString();
}

}  // namespace zortest::hostile
