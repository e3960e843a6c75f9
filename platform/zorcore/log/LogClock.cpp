#include "LogClock.h"

#include <QDateTime>

namespace zor::log {

LocalStamp LocalStamp::now()
{
    struct Cache {
        qint64 second = -1;
        QByteArray date;
        QByteArray time;
    };
    thread_local Cache cache;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != cache.second) {
        // A change of offset (summer time) takes effect at the next second.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(second);
        cache.second = second;
        cache.date = local.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        cache.time = local.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    }
    return LocalStamp{cache.date, cache.time, int(ms - second * 1000)};
}

QByteArray LocalStamp::text(char separator) const
{
    QByteArray out;
    out.reserve(date.size() + time.size() + 5);
    out += date;
    out += separator;
    out += time;
    out += '.';
    out += char('0' + msec / 100);
    out += char('0' + msec / 10 % 10);
    out += char('0' + msec % 10);
    return out;
}

}  // namespace zor::log
