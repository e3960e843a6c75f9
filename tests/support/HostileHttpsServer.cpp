#include "HostileHttpsServer.h"

#include "SelfSignedCert.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace zortest {

bool trustLoopbackIdentity(QSslCertificate *cert, QSslKey *key)
{
    const QString app = QCoreApplication::applicationDirPath();
    const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(app + "/devservice-tls");
    if (!id.isValid() || !zor::http::writeDerCertificate(id.certificate, app + "/ca-bundle.crt"))
        return false;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(conf.caCertificates() << id.certificate);
    QSslConfiguration::setDefaultConfiguration(conf);
    *cert = id.certificate;
    *key = id.key;
    return true;
}

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kPending = 512 * 1024;  // unsent bytes the server lets pile up

// One connection: reads the request head, then plays its behaviour.
class Conn : public QObject {
public:
    Conn(QSslSocket *s, HostileHttpsServer *owner) : QObject(s), m_s(s), m_owner(owner)
    {
        connect(s, &QSslSocket::readyRead, this, &Conn::onRead);
        connect(s, &QSslSocket::encryptedBytesWritten, this, &Conn::pump);
        // A peer that went away takes nothing more: a closing socket would
        // buffer every further write.
        connect(s, &QSslSocket::disconnected, this, [this] {
            m_finished = true;
            m_drip.stop();
            m_s->deleteLater();
        });
        connect(&m_drip, &QTimer::timeout, this, &Conn::drip);
    }

private:
    void onRead()
    {
        if (m_started)
            return;
        m_head += m_s->readAll();
        if (!m_head.contains("\r\n\r\n"))
            return;
        m_started = true;
        m_owner->addRequest();
        const QUrl target(QString::fromLatin1(m_head.split(' ').value(1)));
        m_b = m_owner->behaviourFor(target.path());
        if (m_b.redirectFirst && target.query() != QLatin1String("moved")) {
            m_finished = true;
            m_s->write("HTTP/1.1 302 Found\r\nLocation: " + target.path(QUrl::FullyEncoded).toLatin1()
                       + "?moved\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            m_s->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        const qint64 length = m_b.declared == -2 ? m_b.body.size() : m_b.declared;
        if (length >= 0)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        m_s->write(head + "\r\n");
        send(m_b.body);
        pump();
    }
    void send(const QByteArray &bytes)
    {
        if (bytes.isEmpty() || m_s->state() != QAbstractSocket::ConnectedState)
            return;
        m_s->write(bytes);
        m_owner->addSent(bytes.size());
    }
    void pump()
    {
        if (!m_started || m_finished || m_s->state() != QAbstractSocket::ConnectedState)
            return;
        while (m_filled < m_b.filler && m_s->bytesToWrite() + m_s->encryptedBytesToWrite() < kPending) {
            const qint64 n = qMin(kChunk, m_b.filler - m_filled);
            send(QByteArray(int(n), 'x'));
            m_filled += n;
        }
        if (m_filled < m_b.filler)
            return;
        if (m_b.dripMs > 0) {
            if (!m_drip.isActive())
                m_drip.start(m_b.dripMs);
            return;
        }
        end();
    }
    void drip()
    {
        if (m_b.drips >= 0 && m_dripped >= m_b.drips) {
            m_drip.stop();
            end();
            return;
        }
        send(QByteArray(m_b.dripBytes, 'd'));
        ++m_dripped;
    }
    void end()
    {
        m_finished = true;
        if (!m_b.holdOpen)
            m_s->disconnectFromHost();
    }

    QSslSocket *m_s;
    HostileHttpsServer *m_owner;
    QByteArray m_head;
    HostileHttpsServer::Behaviour m_b;
    bool m_started = false;
    bool m_finished = false;
    qint64 m_filled = 0;
    int m_dripped = 0;
    QTimer m_drip;
};

}  // namespace

class HostileHttpsServer::Worker : public QTcpServer {
public:
    Worker(HostileHttpsServer *owner, const QSslCertificate &cert, const QSslKey &key)
        : m_owner(owner), m_cert(cert), m_key(key) {}

protected:
    void incomingConnection(qintptr fd) override
    {
        auto *s = new QSslSocket(this);
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            return;
        }
        s->setLocalCertificate(m_cert);
        s->setPrivateKey(m_key);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        new Conn(s, m_owner);
        s->startServerEncryption();
    }

private:
    HostileHttpsServer *m_owner;
    QSslCertificate m_cert;
    QSslKey m_key;
};

HostileHttpsServer::HostileHttpsServer(const QSslCertificate &cert, const QSslKey &key) : m_cert(cert), m_key(key) {}

HostileHttpsServer::~HostileHttpsServer()
{
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: nothing runs the worker or its connections now.
    delete m_worker;
}

bool HostileHttpsServer::start()
{
    m_worker = new Worker(this, m_cert, m_key);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    bool ok = false;
    QMetaObject::invokeMethod(
        m_worker,
        [this, &ok] {
            ok = m_worker->listen(QHostAddress::LocalHost, 0);
            m_port = m_worker->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

std::unique_ptr<HostileHttpsServer> HostileHttpsServer::startTrusted()
{
    QSslCertificate cert;
    QSslKey key;
    if (!trustLoopbackIdentity(&cert, &key))
        return nullptr;
    auto server = std::make_unique<HostileHttpsServer>(cert, key);
    return server->start() ? std::move(server) : nullptr;
}

QString HostileHttpsServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void HostileHttpsServer::serve(const QString &path, const Behaviour &b)
{
    QMutexLocker lock(&m_lock);
    m_paths.insert(path, b);
}

HostileHttpsServer::Behaviour HostileHttpsServer::behaviourFor(const QString &path)
{
    QMutexLocker lock(&m_lock);
    Behaviour b;
    b.declared = 0;
    return m_paths.value(path, b);
}

ResourceSampler::ResourceSampler(const QString &file) : m_file(file)
{
    m_startRss = m_peakRss = rssBytes();
    m_timer = new QTimer;
    QObject::connect(m_timer, &QTimer::timeout, [this] { sample(); });
    m_timer->start(10);
}

ResourceSampler::~ResourceSampler() { delete m_timer; }

void ResourceSampler::sample()
{
    m_peakRss = qMax(m_peakRss, rssBytes());
    if (!m_file.isEmpty())
        m_peakFile = qMax(m_peakFile, QFileInfo(m_file).size());
}

qint64 ResourceSampler::rssBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

}  // namespace zortest
