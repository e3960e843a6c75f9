#pragma once
// An HTTPS server on 127.0.0.1 that misbehaves on purpose, on its own thread
// so it can push bytes as fast as loopback takes them while the test's event
// loop is busy: endless bodies, stalls, drips and Content-Length lies. Its
// certificate is the loopback identity kept beside the test programs, which
// trustLoopbackIdentity() puts into their CA bundle.
//
// Each path answers per its Behaviour: the status line and headers (with
// Content-Length `declared`, or none), then `body`, then `filler` more bytes
// as fast as the peer reads them, then `dripBytes` every `dripMs` (`drips`
// times, or for ever when negative), then it closes the connection or holds
// it open. With `redirectFirst` a request without the query "moved" is sent
// there first, by a 302 that announces an empty body.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

class QTimer;

namespace zortest {

// Writes the loopback identity's certificate into ca-bundle.crt beside the
// test programs and adds it to the process's default trust. False when the
// identity cannot be made.
bool trustLoopbackIdentity(QSslCertificate *cert, QSslKey *key);

class HostileHttpsServer {
public:
    struct Behaviour {
        QByteArray body;
        qint64 declared = -2;       // -2: the body's size, -1: no Content-Length
        qint64 filler = 0;          // more bytes after the body, fast
        int dripMs = 0;             // then dripBytes this often (0: none)
        int dripBytes = 1;
        int drips = -1;
        bool holdOpen = false;      // after everything: keep the connection
        bool redirectFirst = false;
    };

    HostileHttpsServer(const QSslCertificate &cert, const QSslKey &key);
    ~HostileHttpsServer();
    // One with the loopback identity (trustLoopbackIdentity), started; null
    // when it could not be.
    static std::unique_ptr<HostileHttpsServer> startTrusted();

    bool start();
    QString url(const QString &path) const;
    void serve(const QString &path, const Behaviour &b);
    // Body bytes handed to the network for all requests so far.
    qint64 bytesSent() const { return m_sent.load(); }
    int requests() const { return m_requests.load(); }

    // Used by the server's thread.
    Behaviour behaviourFor(const QString &path);
    void addSent(qint64 n) { m_sent += n; }
    void addRequest() { ++m_requests; }

private:
    class Worker;
    QSslCertificate m_cert;
    QSslKey m_key;
    QThread m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
    QMutex m_lock;
    QHash<QString, Behaviour> m_paths;
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_requests{0};
};

// Resident memory of this process and the largest size a file reached,
// sampled from a timer while a test waits.
class ResourceSampler {
public:
    explicit ResourceSampler(const QString &file = QString());
    ~ResourceSampler();
    void sample();
    qint64 rssGrowthBytes() const { return m_peakRss - m_startRss; }
    qint64 peakFileBytes() const { return m_peakFile; }
    static qint64 rssBytes();

private:
    QString m_file;
    qint64 m_startRss = 0;
    qint64 m_peakRss = 0;
    qint64 m_peakFile = 0;
    QTimer *m_timer = nullptr;
};

}  // namespace zortest
