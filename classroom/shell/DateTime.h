#pragma once
// The server clock: set from the enter-room reply, advanced by a 1 s tick.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class DateTime : public QObject {
    Q_OBJECT
public:
    static DateTime *instance();   // main thread only

    void setServerTime(qint64 serverMs);
    // The estimate of the last tick (moves in whole seconds).
    QDateTime currentDateTime() const;
    // Server time now, in ms; the local time before any setting.
    qint64 currentMSecsSinceEpoch() const;

public slots:
    void onTimeout();

private:
    DateTime();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    qint64 m_base = 0;
    qint64 m_estimate = 0;
    qint64 m_offset = 0;
};
