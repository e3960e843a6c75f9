#include "IrcConnection.h"

#include <QDebug>
#include <QFile>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace zor::irc {

namespace {

// Acknowledge what arrived at once. The server holds a small write while an
// earlier segment waits for its acknowledgement, and a delayed one (Linux
// acknowledges about every second segment) leaves notices waiting tens of
// milliseconds. The kernel falls back to delayed acknowledgements on its
// own, so this is set again after every read.
void acknowledgeQuickly(QAbstractSocket *socket)
{
#ifdef Q_OS_LINUX
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
    Q_UNUSED(socket);
#endif
}

constexpr int kMaxInBuffer = 64 * 1024;
constexpr int kReadChunk = 64 * 1024;
constexpr int kKeepAliveTickMs = 30000;
constexpr qint64 kPingAfterMs = 60000;
constexpr qint64 kDeadAfterMs = 150000;
constexpr int kMaxNickLength = 30;
constexpr int kMaxHostLength = 63;
}  // namespace

IrcConnection::IrcConnection(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<zor::irc::IrcMessage>();
    m_clock.start();
    m_pace.setSingleShot(false);
    connect(&m_pace, &QTimer::timeout, this, [this] {
        if (m_tokens < m_options.burstLines)
            ++m_tokens;
        pump();
        if (m_queue.isEmpty() && m_tokens >= m_options.burstLines)
            m_pace.stop();
    });
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, &IrcConnection::connectNow);
    m_connectTimeout.setSingleShot(true);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        onSocketGone(QStringLiteral("connect timeout"));
    });
    m_keepAlive.setInterval(kKeepAliveTickMs);
    connect(&m_keepAlive, &QTimer::timeout, this, [this] {
        if (!m_socket)
            return;
        const qint64 idle = m_clock.elapsed() - m_lastRxMs;
        if (idle > kDeadAfterMs)
            onSocketGone(QStringLiteral("server not answering"));
        else if (idle > kPingAfterMs)
            sendLine("PING", {}, QByteArray("keepalive"));
    });
}

IrcConnection::~IrcConnection()
{
    m_wanted = false;
    dropSocket();
}

bool IrcConnection::isOwnNick(const QString &nick) const
{
    return !nick.isEmpty() && nick.compare(m_options.nick, Qt::CaseInsensitive) == 0;
}

void IrcConnection::open(const Options &options)
{
    m_wanted = false;
    dropSocket();
    m_options = options;
    if (m_options.host.isEmpty()) {
        qWarning() << "[IrcConnection] no server configured: not connecting";
        return;
    }
    if (m_options.user.isEmpty())
        m_options.user = m_options.nick;
    // Over TLS lines go out one per interval: a server may read only part of
    // a burst of TLS records (ngircd takes 2 KiB per wake-up) and keep the
    // rest in its TLS buffer until more data arrives.
    m_options.burstLines = m_options.tls ? 1 : qMax(1, m_options.burstLines);
    m_options.lineIntervalMs = qMax(1, m_options.lineIntervalMs);
    m_tokens = m_options.burstLines;
    m_backoffMs = qMax(1, m_options.minBackoffMs);
    m_wanted = true;
    connectNow();
}

void IrcConnection::close()
{
    m_wanted = false;
    m_reconnect.stop();
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        writeNow("QUIT :leaving");
        m_socket->flush();
    }
    dropSocket();
    // The owner reports the end of a session it asked for itself.
    m_reported = false;
}

void IrcConnection::dropSocket()
{
    m_connectTimeout.stop();
    m_keepAlive.stop();
    m_pace.stop();
    m_queue.clear();
    m_tokens = m_options.burstLines;
    m_registered = false;
    m_up = false;
    m_joined.clear();
    m_topicOnJoin.clear();
    m_inBuffer.clear();
    m_assembler.clear();
    if (m_socket) {
        QTcpSocket *s = m_socket;
        m_socket = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void IrcConnection::connectNow()
{
    if (!m_wanted)
        return;
    dropSocket();
    QTcpSocket *socket = nullptr;
    if (m_options.tls) {
        auto *ssl = new QSslSocket(this);
        if (!m_options.caFile.isEmpty()) {
            QSslConfiguration conf = ssl->sslConfiguration();
            auto cas = conf.caCertificates();
            cas += QSslCertificate::fromPath(m_options.caFile);
            conf.setCaCertificates(cas);
            ssl->setSslConfiguration(conf);
        }
        connect(ssl, &QSslSocket::encrypted, this, &IrcConnection::onConnected);
        connect(ssl, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), this,
                [this](const QList<QSslError> &errors) {
                    if (!errors.isEmpty())
                        qWarning() << "[IrcConnection] TLS error:" << errors.first().errorString();
                });
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, this, &IrcConnection::onConnected);
    }
    m_unbuffered = !m_options.tls;
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, &IrcConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] { onSocketGone(QStringLiteral("connection closed")); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        onSocketGone(socket->errorString());
    });
    m_connectTimeout.start(qMax(1, m_options.registerTimeoutMs));
    qInfo().noquote() << "[IrcConnection] connecting to" << m_options.host << m_options.port
                      << (m_options.tls ? "tls" : "plain") << "as" << m_options.nick;
    if (auto *ssl = qobject_cast<QSslSocket *>(socket))
        ssl->connectToHostEncrypted(m_options.host, m_options.port);
    else  // read straight from the kernel: no size query and no second copy per wake-up
        socket->connectToHost(m_options.host, m_options.port, QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void IrcConnection::onConnected()
{
    // Lines go out as soon as the send queue releases them.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    acknowledgeQuickly(m_socket);
    m_lastRxMs = m_clock.elapsed();
    m_keepAlive.start();
    if (!m_options.password.isEmpty())
        sendLine("PASS", {}, m_options.password.toUtf8());
    sendLine("NICK", {m_options.nick.toUtf8()});
    const QString real = m_options.realName.isEmpty() ? m_options.nick : m_options.realName;
    sendLine("USER", {m_options.user.toUtf8(), "0", "*"}, real.toUtf8());
}

void IrcConnection::onReadyRead()
{
    if (!m_socket)
        return;
    m_lastRxMs = m_clock.elapsed();
    // Everything the socket holds now, in one wake-up: read until a read
    // comes back short. Unbuffered, a read returns -1 at the end of the
    // stream or on an error and the socket reports neither by signal.
    bool ended = false;
    for (;;) {
        const int held = m_inBuffer.size();
        if (m_inBuffer.capacity() < held + kReadChunk)
            m_inBuffer.reserve(held + kReadChunk);  // kept while connected: no allocation per read
        m_inBuffer.resize(held + kReadChunk);
        const qint64 n = m_socket->read(m_inBuffer.data() + held, kReadChunk);
        m_inBuffer.resize(held + int(qMax<qint64>(0, n)));
        if (n < 0)
            ended = m_unbuffered;
        if (n < kReadChunk || m_inBuffer.size() > kMaxInBuffer + kReadChunk)
            break;
    }
    if (!ended)
        acknowledgeQuickly(m_socket);
    int start = 0;
    for (;;) {
        const int nl = m_inBuffer.indexOf('\n', start);
        if (nl < 0)
            break;
        const QByteArray line = m_inBuffer.mid(start, nl - start);
        start = nl + 1;
        if (auto msg = parseLine(line))
            handle(*msg);
        if (!m_socket)  // handling may have closed the connection
            return;
    }
    m_inBuffer.remove(0, start);
    if (ended) {
        const QString why = m_socket->error() == QAbstractSocket::RemoteHostClosedError
                                ? QStringLiteral("connection closed")
                                : m_socket->errorString();
        onSocketGone(why);
        return;
    }
    if (m_inBuffer.size() > kMaxInBuffer)
        onSocketGone(QStringLiteral("line too long from server"));
}

void IrcConnection::onSocketGone(const QString &error)
{
    if (!m_socket)
        return;
    qWarning().noquote() << "[IrcConnection] connection lost:" << error;
    dropSocket();
    report(false, QStringLiteral("disconnected"), error);
    scheduleReconnect();
}

void IrcConnection::scheduleReconnect()
{
    if (!m_wanted || !m_options.reconnect)
        return;
    qInfo() << "[IrcConnection] reconnecting in" << m_backoffMs << "ms";
    m_reconnect.start(m_backoffMs);
    m_backoffMs = qMin(m_backoffMs * 2, qMax(m_options.minBackoffMs, m_options.maxBackoffMs));
}

void IrcConnection::report(bool up, const QString &text, const QString &error)
{
    if (m_reported && *m_reported == up)
        return;
    m_reported = up;
    emit statusChanged(up, text, error);
}

void IrcConnection::deliverPendingTopic(const QByteArray &channel, const QString &setter)
{
    const QByteArray key = channel.toLower();
    if (!m_topicOnJoin.contains(key))
        return;
    const QByteArray text = m_topicOnJoin.take(key);
    if (auto body = m_assembler.add(setter, key, text, m_clock.elapsed())) {
        emit bodyReceived("332", setter, QString::fromUtf8(channel), *body);
    } else if (const auto frame = parseFrame(text); frame && frame->total > 1) {
        qInfo().noquote() << "[IrcConnection] topic of" << channel << "is longer than the room keeps";
        emit topicIncompleteOnJoin(QString::fromUtf8(channel));
    }
}

void IrcConnection::handle(const IrcMessage &msg)
{
    const QByteArray &cmd = msg.command;
    if (cmd == "PING") {
        writeNow(buildLine("PONG", {}, msg.param(0)));
        return;
    }
    if (cmd == "001") {
        m_registered = true;
        m_connectTimeout.stop();
        m_serverName = msg.prefix;
        const QList<QByteArray> words = msg.param(1).split(' ');
        if (!words.isEmpty() && words.last().contains('!') && words.last().contains('@'))
            m_ownPrefix = words.last();
        if (!msg.param(0).isEmpty())
            m_options.nick = QString::fromUtf8(msg.param(0));
        m_backoffMs = qMax(1, m_options.minBackoffMs);
        for (const QString &ch : qAsConst(m_options.channels))
            sendLine("JOIN", {ch.toUtf8()});
        if (m_options.channels.isEmpty()) {
            m_up = true;
            report(true, QStringLiteral("connected"), QString());
        }
        return;
    }
    if (!m_registered && (cmd == "432" || cmd == "433" || cmd == "436" || cmd == "464" || cmd == "465")) {
        const QString why = QString::fromUtf8(msg.params.isEmpty() ? cmd : msg.params.last());
        qWarning().noquote() << "[IrcConnection] log-in refused:" << cmd << why;
        onSocketGone(QStringLiteral("log-in refused: ") + why);
        return;
    }
    if (cmd == "403" || cmd == "405" || cmd == "471" || cmd == "473" || cmd == "474" || cmd == "475") {
        const QString why = QString::fromUtf8(msg.param(1)) + ' ' + QString::fromUtf8(msg.params.last());
        qWarning().noquote() << "[IrcConnection] join refused:" << why;
        onSocketGone(QStringLiteral("join refused: ") + why);
        return;
    }
    if (cmd == "ERROR") {
        qWarning().noquote() << "[IrcConnection] server error:" << QString::fromUtf8(msg.param(0));
        return;  // the server closes the link next
    }
    if (cmd == "KILL" && isOwnNick(QString::fromUtf8(msg.param(0)))) {
        m_wanted = false;
        const QString reason = QString::fromUtf8(msg.param(1));
        dropSocket();
        report(false, QStringLiteral("killed"), reason);
        emit killed(reason);
        return;
    }
    if (cmd == "JOIN" && isOwnNick(msg.nick)) {
        m_joined.insert(QString::fromUtf8(msg.param(0)).toLower());
        if (!m_up) {
            bool all = true;
            for (const QString &ch : qAsConst(m_options.channels))
                all = all && m_joined.contains(ch.toLower());
            if (all) {
                m_up = true;
                report(true, QStringLiteral("connected"), QString());
            }
        }
    }
    if (cmd == "PRIVMSG" || cmd == "NOTICE") {
        const QByteArray text = msg.param(1);
        if (msg.params.size() < 2 || text.startsWith('\x01'))  // CTCP is not ours
            return;
        if (auto body = m_assembler.add(msg.nick, msg.param(0).toLower(), text, m_clock.elapsed()))
            emit bodyReceived(cmd, msg.nick, QString::fromUtf8(msg.param(0)), *body);
        return;
    }
    if (cmd == "TOPIC") {
        if (auto body = m_assembler.add(msg.nick, msg.param(0).toLower(), msg.param(1), m_clock.elapsed()))
            emit bodyReceived(cmd, msg.nick, QString::fromUtf8(msg.param(0)), *body);
        return;
    }
    if (cmd == "332") {  // topic on joining; who set it follows in 333
        m_topicOnJoin.insert(msg.param(1).toLower(), msg.param(2));
        return;
    }
    if (cmd == "333") {
        QByteArray setter = msg.param(2);
        const int bang = setter.indexOf('!');
        if (bang >= 0)
            setter.truncate(bang);
        deliverPendingTopic(msg.param(1), QString::fromUtf8(setter));
        return;
    }
    if (cmd == "366")
        deliverPendingTopic(msg.param(1), QString());
    emit messageReceived(msg);
}

bool IrcConnection::sendLine(const QByteArray &command, const QList<QByteArray> &middle,
                             const std::optional<QByteArray> &trailing)
{
    const QByteArray line = buildLine(command, middle, trailing);
    if (line.isEmpty() || line.size() > kMaxLineBytes) {
        qWarning() << "[IrcConnection] line not sendable:" << command;
        return false;
    }
    enqueue(line);
    return true;
}

bool IrcConnection::makeRoom(int lines)
{
    if (m_queue.size() + lines <= kMaxQueue)
        return true;
    int dropped = 0;
    for (auto it = m_queue.begin(); it != m_queue.end() && m_queue.size() + lines > kMaxQueue;) {
        if (it->priority == Low) {
            it = m_queue.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0)
        qInfo() << "[IrcConnection] send queue full: dropped" << dropped << "low-value lines";
    return m_queue.size() + lines <= kMaxQueue;
}

void IrcConnection::enqueue(const QByteArray &line, Priority priority)
{
    m_queue.enqueue({line, priority});
    pump();
    if (!m_queue.isEmpty() || m_tokens < m_options.burstLines)
        if (!m_pace.isActive())
            m_pace.start(m_options.lineIntervalMs);
}

void IrcConnection::pump()
{
    while (m_tokens > 0 && !m_queue.isEmpty() && m_socket
           && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket.data()); ssl && !ssl->isEncrypted())
            return;
        --m_tokens;
        writeNow(m_queue.dequeue().line);
    }
}

void IrcConnection::writeNow(const QByteArray &line)
{
    if (m_socket && !line.isEmpty())
        m_socket->write(line + "\r\n");
}

int IrcConnection::ownPrefixLength() const
{
    if (!m_ownPrefix.isEmpty())
        return 1 + m_ownPrefix.size();
    // ":nick!~user@host" at its longest.
    return 1 + kMaxNickLength + 2 + m_options.user.toUtf8().size() + 1 + kMaxHostLength;
}

int IrcConnection::budgetFor(const QByteArray &command, const QByteArray &target) const
{
    int budget = bodyBudget(ownPrefixLength(), command, target);
    if (command == "TOPIC") {
        // A joining member reads it as ":server 332 <nick> <channel> :<topic>".
        const int server = m_serverName.isEmpty() ? kMaxHostLength : m_serverName.size();
        budget = qMin(budget, bodyBudget(1 + server, "332", QByteArray(kMaxNickLength, 'x') + ' ' + target));
    }
    return budget;
}

IrcConnection::SendResult IrcConnection::sendBody(const QByteArray &command, const QString &target,
                                                  const QByteArray &body, Priority priority)
{
    if (!m_up || !m_socket)
        return NotConnected;
    const QByteArray wireTarget = target.toUtf8();
    if (buildLine(command, {wireTarget}, QByteArray()).isEmpty())
        return NotSendable;
    const QList<QByteArray> parts
        = encodeBody(body, budgetFor(command, wireTarget), QRandomGenerator::global()->generate());
    if (parts.isEmpty())
        return NotSendable;
    if (!makeRoom(parts.size())) {
        qWarning() << "[IrcConnection] send queue full:" << command << "to" << target << "not sent";
        return QueueFull;
    }
    for (const QByteArray &part : parts)
        enqueue(buildLine(command, {wireTarget}, part), priority);
    return Sent;
}

}  // namespace zor::irc
