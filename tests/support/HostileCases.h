#pragma once
// The misbehaviours every bounded download is tried against (with
// HostileHttpsServer), the short time rules that make them quick, and the
// check of one outcome: a failure that left no file and held no more than its
// bound on disk, or the whole file for the honest slow transfer.

#include "HostileHttpsServer.h"

#include <QStringList>
#include <functional>

namespace zortest::hostile {

// Time rules the tests install (DownloadLimits::setTiming and
// setSizeRuleForTest).
// Windows long enough for a transfer program's start and TLS handshake on a
// busy machine, before the first byte.
constexpr int kWindowMs = 3000;
constexpr qint64 kMinPerWindow = 256;
constexpr int kTotalMs = 12000;
// A transfer of known size: this rate at least, never under this time.
constexpr qint64 kFloorBytesPerSecond = 2000;
constexpr int kSizedMinimumMs = 4000;
// What the loaders with a set maximum may hold in these tests.
constexpr qint64 kBound = 1024 * 1024;
// An "endless" body stops here, so a loader without a bound fails its case
// instead of filling the disk.
constexpr qint64 kEndless = 512LL * 1024 * 1024;

// The overall limit's stand-in for the cases only the floor rate may end: past
// the wait of run(), as the hour is past any transfer the floor rate allows.
constexpr int kHourMs = 10 * 60 * 1000;

struct Case {
    HostileHttpsServer::Behaviour behaviour;
    bool completes = false;
    // What a complete transfer holds: the body of an exact-size file.
    QByteArray content;
    // The overall limit the test installs for it (DownloadLimits::setTiming).
    int totalMs = kTotalMs;
    // What a loader with a set maximum may hold of it.
    qint64 bound = kBound;
};

// "endless body", "length beyond the bound", "length short of the body",
// "length longer than the body", "stall", "drip",
// "slower than the time limit", "drip under the floor rate", "slow but honest",
// "chunked drip", "drip announcing 900 MB", "whole body, then held open",
// "honest, chunked, behind a redirect".
QStringList caseNames();
Case makeCase(const QString &name);
// 10000 bytes the exact-size cases are measured against.
QByteArray honestBody();

struct Outcome {
    bool ended = true;
    bool ok = false;
    bool fileLeft = false;
    qint64 peakFile = 0;
    qint64 rssGrowth = 0;
    qint64 ms = 0;
    qint64 sent = 0;   // bytes the server handed out
};

// The data column "name" with a row per case.
void addCaseRows();

// The case `name` served at a new path of the server.
struct Served {
    Case c;
    QString path;
    qint64 sentBefore = 0;
};
Served serve(HostileHttpsServer &server, const QString &name, const QString &fileName = QStringLiteral("f.bin"));

// Starts a download of `file` and waits (30 s at most) until `state` says
// it ended: negative while it runs, 0 failed, positive complete. The server's
// bytes are left to the caller.
Outcome run(const QString &file, const std::function<void()> &start, const std::function<int()> &state);

// Logs the figures of the case; empty when the outcome is right, else what
// is wrong. `completes` is what this loader must do with the case.
QString judge(const QString &loader, const QString &name, const Outcome &o, bool completes, qint64 bound);

}  // namespace zortest::hostile
