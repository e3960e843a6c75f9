#pragma once
// The limits every download is held to and the rule that applies them, shared
// by the student program's transfers (updater, replay data) and the
// classroom's updater:
//
// - a size bound known before the transfer starts: the signed size where a
//   manifest gives one, 4 KB for a manifest, a set maximum for the rest;
// - a stall rule over bytes in a time window: at least minBytesPerWindow must
//   arrive in every window; a drip of single bytes does not restart it;
// - a floor rate (16 KB/s): once a transfer has run a minute, what has
//   arrived must average at least that since it started, whatever length
//   was announced or none;
// - an overall time limit: the hour, or for a transfer whose size is known
//   (signed, listed or announced) the time that size takes at the floor
//   rate, never under a minute and never over the hour.
//
// Once all of the last announced length is in, the stall and floor rules no
// longer judge it: only the end of the reply is awaited, within the overall
// limit.
//
// The guard only decides; the loader aborts the transfer and removes the
// partial file. Times are milliseconds of any monotonic clock the caller reads.

#include <QString>
#include <QtGlobal>

struct DownloadLimits {
    qint64 maxBytes = 0;
    int windowMs = 10000;
    qint64 minBytesPerWindow = 4096;
    int totalMs = 60 * 60 * 1000;
    qint64 floorBytesPerSecond = kFloorBytesPerSecond;
    int floorAfterMs = kSizedMinimumMs;

    static constexpr qint64 kManifestBytes = 4096;
    static constexpr qint64 kPackageMaxBytes = 1024LL * 1024 * 1024;
    static constexpr qint64 kFloorBytesPerSecond = 16 * 1024;
    static constexpr int kSizedMinimumMs = 60 * 1000;

    // A manifest (4 KB, at most a minute).
    static DownloadLimits manifest();
    // A file whose size is known before it starts (a signed or listed size):
    // held to that size and to the time it takes at the floor rate.
    static DownloadLimits exactly(qint64 size);
    // Anything else: a set maximum.
    static DownloadLimits atMost(qint64 maxBytes);

    // The time rules of every limit made after the call; tests shorten them.
    // A non-positive value keeps that rule as it was.
    static void setTiming(int windowMs, qint64 minBytesPerWindow, int totalMs);
    // The floor rate and the shortest limit of a transfer of known size
    // (also when the floor rate starts to apply); tests lower them.
    // resetTiming() restores them too.
    static void setSizeRuleForTest(qint64 floorBytesPerSecond, int minimumMs);
    static void resetTiming();

    // The overall limit of a transfer of `size` bytes under the current rules.
    static int totalMsForSize(qint64 size);
};

class DownloadGuard {
public:
    enum Verdict { Going, TooLarge, Stalled, TimedOut, TooSlow };

    DownloadGuard() = default;
    explicit DownloadGuard(const DownloadLimits &limits) : m_limits(limits), m_baseTotalMs(limits.totalMs) {}

    const DownloadLimits &limits() const { return m_limits; }
    void start(qint64 nowMs);
    // A length the server announces (negative: none): TooLarge beyond the
    // bound; otherwise the overall limit becomes the one of that size (never
    // longer than the limits allow). The last announced length counts, so a
    // redirect's own length does not stay: a reply without one announces -1.
    Verdict announced(qint64 length);
    // Whether `received` bytes may still be taken, and whether the transfer
    // keeps to its time rules. Call on every chunk and from a timer.
    Verdict check(qint64 received, qint64 nowMs);
    // How often a timer should call check().
    int tickMs() const;

    static QString describe(Verdict v);

private:
    DownloadLimits m_limits;
    int m_baseTotalMs = m_limits.totalMs;
    qint64 m_announced = -1;
    qint64 m_startedMs = 0;
    qint64 m_windowStartMs = 0;
    qint64 m_windowStartBytes = 0;
};
