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

    mutable QMutex m_mutex;
    QList<QByteArray> m_queue;
    QLocalServer *m_server = nullptr;
    QProcess *m_process = nullptr;
    QPointer<QLocalSocket> m_link;
    QByteArray m_key;
    IPCCallback *m_callback = nullptr;
    qint64 m_pid = 0;
};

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
