#include "DateTime.h"

DateTime *DateTime::instance()
{
    static DateTime *clock = new DateTime;   // lives until exit
    return clock;
}

DateTime::DateTime()
{
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DateTime::onTimeout);
}

void DateTime::setServerTime(qint64 serverMs)
{
    m_base = serverMs;
    m_offset = QDateTime::currentMSecsSinceEpoch() - serverMs;
    m_elapsed.start();
    m_timer.start();
}

void DateTime::onTimeout()
{
    m_estimate = m_base + m_elapsed.elapsed();
}

QDateTime DateTime::currentDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(m_estimate);
}

qint64 DateTime::currentMSecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch() - m_offset;
}
