#pragma once
// Local wall-clock time for log lines. glibc consults the time-zone file
// (a stat of /etc/localtime) on every conversion to local time, which costs
// more than the rest of a log line; here the local date and time of day are
// worked out once per second per thread and the milliseconds added.

#include <QByteArray>

namespace zor::log {

struct LocalStamp {
    QByteArray date;  // "yyyy-MM-dd"
    QByteArray time;  // "hh:mm:ss"
    int msec = 0;

    // The present moment.
    static LocalStamp now();
    // "yyyy-MM-dd<sep>hh:mm:ss.zzz"
    QByteArray text(char separator = ' ') const;
};

}  // namespace zor::log
