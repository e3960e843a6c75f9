#pragma once
// Both ends of the link between the main process and the tracking process.

#include "EventTrail.h"

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class QProcess;

namespace track {

// Lines waiting for the tracking process. At most `capacity` wait: when full
// the oldest is dropped, and the drops are counted in the log (the first at
// once, the total when the waiting lines are taken).
class PendingLines {
public:
    explicit PendingLines(int capacity) : m_capacity(capacity) {}
    void append(const QByteArray &line);
    QList<QByteArray> takeAll();
    int size() const { return m_lines.size(); }
    qint64 dropped() const { return m_dropped; }

private:
    int m_capacity;
    QList<QByteArray> m_lines;
    qint64 m_dropped = 0;      // since the lines were last taken
};

// Main process side: owns the tracking process and a local server it joins.
class TrackHost : public QObject {
    Q_OBJECT
public:
    static TrackHost *instance();
    void start(IPCCallback *callback);
    void stop();
    // Thread-safe: queued until the tracking process is connected.
    void send(const QJsonObject &message);
    qint64 processId() const;

private:
    TrackHost();
    ~TrackHost() override;
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void flush();
    void setLink(QLocalSocket *socket);

    // Events wait here while the tracking process is not connected.
    static constexpr int kMaxWaiting = 5000;
    mutable QMutex m_mutex;
    PendingLines m_queue{kMaxWaiting};
    QLocalServer *m_server = nullptr;
    QProcess *m_process = nullptr;
    QPointer<QLocalSocket> m_link;
    QByteArray m_key;
    IPCCallback *m_callback = nullptr;
    qint64 m_pid = 0;
};

// The address of the tracking socket of process pid: "zor_track_<pid>_<suffix>"
// in this user's private socket folder; empty when there is none (the
// tracking process is then not started).
QString trackSocketAddress(qint64 pid, const QByteArray &suffix);
// Removes the tracking sockets in folder that a process no longer running
// left behind; returns how many.
int removeStaleTrackSockets(const QString &folder);

// The tracking process's key: one line of at most 32 characters on fd,
// read within timeoutMs; empty when none comes (no line, closed, too long).
QByteArray readKeyLine(int fd, int timeoutMs);

// Tracking process side: reads lines from the main process, writes the file.
class TrackClient : public QObject {
    Q_OBJECT
public:
    static TrackClient *instance();
    bool init(const QStringList &arguments);

private:
    TrackClient() = default;
    void onReadyRead();
    void writeEvent(const QJsonObject &event);

    QLocalSocket *m_socket = nullptr;
    QFile m_file;
    QJsonObject m_pp;
};

}  // namespace track
