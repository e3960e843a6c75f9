#include "TrackLink.h"

#include "ChildProcesses.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QDeadlineTimer>

#include "PrivateSocket.h"

#include <QRegularExpression>

#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace track {

namespace {
const char kServerArg[] = "--zor-track-server=";
// The key travels on the child's standard input, one line: a command line
// is readable by every local user.
constexpr int kKeyHexBytes = 32;
constexpr int kKeyWaitMs = 5000;

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}
}  // namespace

// ---- main process ----

QString trackSocketAddress(qint64 pid, const QByteArray &suffix)
{
    return zor::ipc::privateSocketAddress(
        QStringLiteral("zor_track_%1_%2").arg(pid).arg(QString::fromLatin1(suffix)));
}

int removeStaleTrackSockets(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^zor_track_([0-9]{1,10})_[0-9a-f]+$"));
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::System | QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        const QRegularExpressionMatch m = pattern.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        struct stat st {};
        const QByteArray local = QFile::encodeName(fi.absoluteFilePath());
        if (lstat(local.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            continue;
        // Left behind by a process that no longer runs (a crash, a kill).
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        if (::unlink(local.constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        qInfo() << "[track] removed" << removed << "stale tracking sockets";
    return removed;
}

namespace {
// Events may be pushed from any thread; the link lives on the GUI thread.
template <typename T>
T *onMainThread(T *object)
{
    if (QCoreApplication::instance() && object->thread() != QCoreApplication::instance()->thread())
        object->moveToThread(QCoreApplication::instance()->thread());
    return object;
}
}  // namespace

TrackHost *TrackHost::instance()
{
    static TrackHost *host = onMainThread(new TrackHost);   // lives until exit
    return host;
}

TrackHost::TrackHost() = default;

TrackHost::~TrackHost() { stop(); }

qint64 TrackHost::processId() const
{
    QMutexLocker lock(&m_mutex);
    return m_pid;
}

void TrackHost::start(IPCCallback *callback)
{
    if (thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(this, [this, callback] { start(callback); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (m_process)
        return;
    m_callback = callback;
    m_key = randomHex(16);
    // Only in this user's private folder, as the control socket: in the
    // shared temporary folder another user could take the name first.
    const QString folder = zor::ipc::privateSocketFolder();
    if (!folder.isEmpty())
        removeStaleTrackSockets(folder);
    const QString name = trackSocketAddress(QCoreApplication::applicationPid(), randomHex(6));
    if (name.isEmpty()) {
        qWarning() << "[track] no private folder for the tracking socket; no tracking process";
        return;
    }
    m_server = new QLocalServer(this);
    // Only this user may connect; the key below proves it is our child.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qWarning() << "[track] cannot listen on" << name << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TrackHost::onNewConnection);

    m_process = new QProcess(this);
    m_process->setProgram(QCoreApplication::applicationFilePath());
    m_process->setArguments({QString::fromLatin1(trackRoleArgument()),
                             QString::fromLatin1(kServerArg) + m_server->fullServerName()});
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus) {
                qInfo() << "[track] tracking process ended with" << code;
                zor::win::ChildProcesses::remove(m_pid);
                QMutexLocker lock(&m_mutex);
                m_pid = 0;
            });
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        qWarning() << "[track] cannot start the tracking process:" << m_process->errorString();
        return;
    }
    m_process->write(m_key + '\n');
    m_process->closeWriteChannel();
    {
        QMutexLocker lock(&m_mutex);
        m_pid = m_process->processId();
    }
    zor::win::ChildProcesses::add(m_pid, QStringLiteral("tracking process"));
    qInfo() << "[track] tracking process started, pid" << m_pid;
}

void TrackHost::stop()
{
    if (thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(this, &TrackHost::stop, Qt::BlockingQueuedConnection);
        return;
    }
    if (m_link) {
        m_link->disconnect(this);
        flush();
        if (m_link->bytesToWrite() > 0)
            m_link->waitForBytesWritten(1000);
        // The child writes what it has read and ends when the link closes.
        m_link->disconnectFromServer();
    }
    if (m_process && m_process->state() != QProcess::NotRunning) {
        if (!m_process->waitForFinished(1000)) {
            m_process->terminate();
            if (!m_process->waitForFinished(1000))
                m_process->kill();
        }
    }
    if (m_server)
        m_server->close();
}

void TrackHost::onNewConnection()
{
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        if (m_link) {
            s->abort();
            s->deleteLater();
            continue;
        }
        s->setParent(this);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
}

void TrackHost::onReadyRead(QLocalSocket *socket)
{
    if (m_link == socket)
        return;   // the child sends nothing after its hello
    if (!socket->canReadLine())
        return;
    const QByteArray hello = socket->readLine().trimmed();
    if (hello != "hello " + m_key) {
        qWarning() << "[track] rejected a connection without the right key";
        socket->abort();
        return;
    }
    setLink(socket);
}

void TrackHost::setLink(QLocalSocket *socket)
{
    m_link = socket;
    connect(socket, &QLocalSocket::disconnected, this, [this] {
        qInfo() << "[track] link to the tracking process lost";
        if (m_callback)
            m_callback->onTrackConnected(false);
    });
    flush();
    qInfo() << "[track] tracking process connected";
    if (m_callback)
        m_callback->onTrackConnected(true);
}

void TrackHost::send(const QJsonObject &message)
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue.append(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    }
    QMetaObject::invokeMethod(this, &TrackHost::flush, Qt::QueuedConnection);
}

void TrackHost::flush()
{
    if (!m_link || m_link->state() != QLocalSocket::ConnectedState)
        return;
    QList<QByteArray> lines;
    {
        QMutexLocker lock(&m_mutex);
        lines = m_queue.takeAll();
    }
    for (const QByteArray &l : lines)
        m_link->write(l);
    m_link->flush();
}

void PendingLines::append(const QByteArray &line)
{
    if (m_capacity <= 0)
        return;
    if (m_lines.size() >= m_capacity) {
        m_lines.removeFirst();
        if (m_dropped++ == 0)
            qWarning() << "[track] tracking process not connected:" << m_capacity
                       << "events wait, dropping the oldest";
    }
    m_lines.append(line);
}

QList<QByteArray> PendingLines::takeAll()
{
    if (m_dropped > 0)
        qWarning() << "[track] dropped" << m_dropped << "tracking events while the tracking process was away";
    m_dropped = 0;
    QList<QByteArray> lines;
    lines.swap(m_lines);
    return lines;
}

// ---- tracking process ----

QByteArray readKeyLine(int fd, int timeoutMs)
{
    QByteArray line;
    QDeadlineTimer deadline(timeoutMs);
    while (line.size() <= kKeyHexBytes) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return QByteArray();  // nothing in time
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QByteArray();  // closed before the line ended
        if (c == '\n')
            return line;
        line.append(c);
    }
    return QByteArray();  // longer than any key
}

TrackClient *TrackClient::instance()
{
    static TrackClient *client = onMainThread(new TrackClient);
    return client;
}

bool TrackClient::init(const QStringList &arguments)
{
    QString server;
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1String(kServerArg)))
            server = a.mid(int(qstrlen(kServerArg)));
    }
    const QByteArray key = server.isEmpty() ? QByteArray() : readKeyLine(STDIN_FILENO, kKeyWaitMs);
    if (server.isEmpty() || key.isEmpty()) {
        qWarning() << "[track] no main process to connect to";
        return false;
    }
    const QString path = eventsFilePath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning() << "[track] no folder for the events file";
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning() << "[track] cannot open" << path;
        return false;
    }
    m_socket = new QLocalSocket(this);
    m_socket->connectToServer(server);
    if (!m_socket->waitForConnected(5000)) {
        qWarning() << "[track] cannot connect to" << server << m_socket->errorString();
        return false;
    }
    m_socket->write("hello " + key + '\n');
    m_socket->flush();
    connect(m_socket, &QLocalSocket::readyRead, this, &TrackClient::onReadyRead);
    // The tracking process lives exactly as long as its link.
    connect(m_socket, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

void TrackClient::onReadyRead()
{
    while (m_socket->canReadLine()) {
        const QByteArray line = m_socket->readLine().trimmed();
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString msg = o.value("msg").toString();
        if (msg == QLatin1String("pp")) {
            m_pp = o.value("pp").toObject();
        } else if (msg == QLatin1String("event")) {
            QJsonObject e = o;
            e.remove("msg");
            writeEvent(e);
        }
    }
}

void TrackClient::writeEvent(const QJsonObject &event)
{
    QJsonObject e = event;
    e.insert("pp", m_pp);
    m_file.write(QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}

}  // namespace track
