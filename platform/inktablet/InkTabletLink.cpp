#include "InkTabletLink.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace inkt {

InkTabletLink::InkTabletLink(IInkTabletEventCallBack *callback, const QHostAddress &host, quint16 port)
    : m_callback(callback), m_host(host), m_port(port)
{
}

InkTabletLink::~InkTabletLink() = default;

bool InkTabletLink::parseAddress(const QString &text, QHostAddress *host, quint16 *port)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString hostText = text.left(colon).trimmed();
    if (hostText.startsWith(QLatin1Char('[')) && hostText.endsWith(QLatin1Char(']')))
        hostText = hostText.mid(1, hostText.size() - 2);
    const QHostAddress address = hostText == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                                                         : QHostAddress(hostText);
    bool ok = false;
    const uint p = text.mid(colon + 1).trimmed().toUInt(&ok);
    if (address.isNull() || !address.isLoopback() || !ok || p == 0 || p > 65535)
        return false;
    *host = address;
    *port = quint16(p);
    return true;
}

void InkTabletLink::start()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("InkTablet"));
    moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::started, this, [this] {
        m_socket = new QTcpSocket(this);
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, &InkTabletLink::connectNow);
        connect(m_socket, &QTcpSocket::connected, this, [this] {
            m_connected = true;
            m_failures = 0;
            m_backoffMs = kFirstBackoffMs;
            qInfo() << "[InkTablet] linked to the pen simulator" << m_host.toString() << m_port;
        });
        connect(m_socket, &QTcpSocket::readyRead, this, &InkTabletLink::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &InkTabletLink::onDisconnected);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (!m_connected && m_socket->state() == QAbstractSocket::UnconnectedState)
                onDisconnected();
        });
        connectNow();
    });
    m_thread->start();
}

void InkTabletLink::shutdown()
{
    setDelivering(false);
    if (!m_thread)
        return;
    QThread *thread = m_thread;
    // Socket and timer are children of the link and live on its thread: they
    // go there, then the link comes back to be deleted by its owner.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_retry)
                m_retry->stop();
            if (m_socket) {
                m_socket->disconnect(this);
                m_socket->abort();
            }
            delete m_socket;
            delete m_retry;
            m_socket = nullptr;
            m_retry = nullptr;
            moveToThread(nullptr);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (!thread->wait(3000))
        qWarning() << "[InkTablet] library thread did not end in time";
    delete thread;
    m_thread = nullptr;
}

void InkTabletLink::setDelivering(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_delivering = on;
}

DeviceInfo InkTabletLink::deviceInfo() const
{
    QMutexLocker lock(&m_mutex);
    return m_info;
}

void InkTabletLink::connectNow()
{
    if (!m_socket)
        return;
    m_buffer.clear();
    m_skipping = false;
    m_socket->abort();
    m_socket->connectToHost(m_host, m_port);
}

void InkTabletLink::onDisconnected()
{
    if (m_connected) {
        m_connected = false;
        qInfo() << "[InkTablet] pen simulator link lost";
        reportDown();
    }
    scheduleReconnect();
}

void InkTabletLink::scheduleReconnect()
{
    if (!m_retry || m_retry->isActive())
        return;
    if (++m_failures > kMaxReconnects) {
        qWarning() << "[InkTablet] pen simulator unreachable after" << kMaxReconnects << "attempts; giving up";
        return;
    }
    m_retry->start(m_backoffMs);
    m_backoffMs = qMin(m_backoffMs * 2, kMaxBackoffMs);
}

void InkTabletLink::reportDown()
{
    // The device is gone with the link: say so rather than keep the last state.
    QMutexLocker lock(&m_mutex);
    if (m_delivering && m_callback)
        m_callback->onDeviceStatus(DEVICE_DISCONNECTED, m_info.deviceName);
}

void InkTabletLink::onReadyRead()
{
    m_buffer.append(m_socket->readAll());
    for (;;) {
        const int nl = m_buffer.indexOf('\n');
        if (nl < 0) {
            if (m_buffer.size() > kMaxLineBytes) {
                if (!m_skipping)
                    qWarning() << "[InkTablet] line longer than" << kMaxLineBytes << "bytes dropped";
                m_skipping = true;
                m_buffer.clear();
            }
            return;
        }
        const QByteArray line = m_buffer.left(nl);
        m_buffer.remove(0, nl + 1);
        if (m_skipping) {
            m_skipping = false;  // the end of the dropped line
            continue;
        }
        if (line.size() > kMaxLineBytes) {
            qWarning() << "[InkTablet] line longer than" << kMaxLineBytes << "bytes dropped";
            continue;
        }
        if (!line.trimmed().isEmpty())
            handleLine(line);
    }
}

void InkTabletLink::handleLine(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    const QJsonObject o = doc.object();
    const QString type = o.value(QLatin1String("type")).toString();
    auto malformed = [&line](const char *why) {
        qWarning().noquote() << "[InkTablet] malformed line dropped (" << why << "):" << line.left(120);
    };
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        malformed("not a JSON object");
        return;
    }
    auto isInt = [](const QJsonValue &v) { return v.isDouble() && v.toDouble() == double(qint64(v.toDouble())); };

    QMutexLocker lock(&m_mutex);
    if (type == QLatin1String("status")) {
        if (!isInt(o.value(QLatin1String("status")))) {
            malformed("status");
            return;
        }
        m_info.deviceName = o.value(QLatin1String("name")).toString().toStdString();
        if (m_delivering && m_callback)
            m_callback->onDeviceStatus(DeviceStatus(o.value(QLatin1String("status")).toInt()), m_info.deviceName);
    } else if (type == QLatin1String("size")) {
        const QJsonValue w = o.value(QLatin1String("w")), h = o.value(QLatin1String("h"));
        if (!isInt(w) || !isInt(h) || w.toDouble() < 0 || h.toDouble() < 0 || w.toDouble() > 1e6 || h.toDouble() > 1e6) {
            malformed("size");
            return;
        }
        m_info.boardWidth = unsigned(w.toInt());
        m_info.boardHeight = unsigned(h.toInt());
        if (m_delivering && m_callback)
            m_callback->onBoardSize(w.toInt(), h.toInt());
    } else if (type == QLatin1String("pen")) {
        if (!isInt(o.value(QLatin1String("status")))) {
            malformed("pen");
            return;
        }
        if (m_delivering && m_callback)
            m_callback->onPenStatus(PenStatus(o.value(QLatin1String("status")).toInt()));
    } else if (type == QLatin1String("points")) {
        const QJsonArray points = o.value(QLatin1String("points")).toArray();
        for (const QJsonValue &p : points) {
            const QJsonArray xy = p.toArray();
            if (xy.size() != 2 || !isInt(xy.at(0)) || !isInt(xy.at(1))) {
                malformed("point");
                return;
            }
        }
        for (const QJsonValue &p : points) {
            if (m_delivering && m_callback)
                m_callback->onPenPoint(p.toArray().at(0).toInt(), p.toArray().at(1).toInt());
        }
    } else {
        malformed("unknown type");
    }
}

}  // namespace inkt
