#include "NgircdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>

namespace zor::dev {

namespace {
quint16 freePort()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

// RFC 7919 ffdhe2048, public parameters (PKCS#3 PEM).
const char kFfdhe2048[] =
    "-----BEGIN DH PARAMETERS-----\n"
    "MIIBCAKCAQEA//////////+t+FRYortKmq/cViAnPTzx2LnFg84tNpWp4TZBFGQz\n"
    "+8yTnc4kmz75fS/jY2MMddj2gbICrsRhetPfHtXV/WVhJDP1H18GbtCFY2VVPe0a\n"
    "87VXE15/V8k1mE8McODmi3fipona8+/och3xWKE2rec1MKzKT0g6eXq8CrGCsyT7\n"
    "YdEIqUuyyOP7uWrat2DX9GgdT0Kj3jlN9K5W7edjcrsZCwenyO4KbXCeAvzhzffi\n"
    "7MA0BM0oNC9hkXL+nOmFg/+OTxIy7vKBg8P+OxtMb61zO7X8vC7CIAXFjvGDfRaD\n"
    "ssbzSibBsu/6iGtCOGEoXJf//////////wIBAg==\n"
    "-----END DH PARAMETERS-----\n";
}  // namespace

NgircdServer::NgircdServer() = default;

NgircdServer::~NgircdServer()
{
    stop();
}

QString NgircdServer::program()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ngircd"), {QStringLiteral("/usr/sbin")});
    return found.isEmpty() ? QStringLiteral("/usr/sbin/ngircd") : found;
}

bool NgircdServer::writeConfig()
{
    const QString confd = m_dir.filePath(QStringLiteral("conf.d"));
    QDir().mkpath(confd);
    QFile f(m_dir.filePath(QStringLiteral("ngircd.conf")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QByteArray conf;
    conf += "[Global]\n  Name = irc.zor.local\n  Info = lesson chat\n  Listen = 127.0.0.1\n";
    conf += "  Ports = " + QByteArray::number(m_port) + "\n  MotdPhrase = lesson chat\n";
    if (!m_password.isEmpty())
        conf += "  Password = " + m_password.toUtf8() + "\n";
    conf += "[Limits]\n  MaxConnectionsIP = 0\n  MaxPenaltyTime = 0\n  MaxNickLength = 30\n";
    conf += "[Options]\n  PAM = no\n  Ident = no\n  DNS = no\n  IncludeDir = " + confd.toUtf8() + "\n";
    if (!m_certFile.isEmpty()) {
        // Without a DH file ngircd makes its own parameters at start-up, which
        // takes seconds (far longer on a busy machine). RFC 7919's published
        // ffdhe2048 group does the same job at once.
        const QString dh = m_dir.filePath(QStringLiteral("ffdhe2048.pem"));
        QFile dhFile(dh);
        if (!dhFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || dhFile.write(kFfdhe2048) != qint64(qstrlen(kFfdhe2048)))
            return false;
        dhFile.close();
        conf += "[SSL]\n  CertFile = " + m_certFile.toUtf8() + "\n  KeyFile = " + m_keyFile.toUtf8() + "\n";
        conf += "  DHFile = " + dh.toUtf8() + "\n";
        conf += "  Ports = " + QByteArray::number(m_tlsPort) + "\n";
    }
    return f.write(conf) == conf.size();
}

bool NgircdServer::start(int timeoutMs, QString *error)
{
    // A port picked here was free a moment ago; another process may take it
    // before ngircd binds it, so a clash with picked ports is tried again.
    const bool pickPorts = m_port == 0 && m_tlsPort == 0;
    for (int attempt = 1;; ++attempt) {
        if (startOnce(timeoutMs, error))
            return true;
        if (!pickPorts || attempt >= 5 || !m_output.contains("Address already in use"))
            return false;
        m_port = 0;
        m_tlsPort = 0;
    }
}

bool NgircdServer::startOnce(int timeoutMs, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    stop();
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder for the config"));
    if (m_port == 0)
        m_port = freePort();
    if (!m_certFile.isEmpty() && m_tlsPort == 0)
        m_tlsPort = freePort();
    if (m_port == 0 || (!m_certFile.isEmpty() && m_tlsPort == 0) || !writeConfig())
        return fail(QStringLiteral("cannot write the config"));
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(program(), {QStringLiteral("-n"), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("ngircd.conf"))});
    QDeadlineTimer deadline(timeoutMs);
    if (!m_process->waitForStarted(timeoutMs))
        return fail(QStringLiteral("cannot run ") + program());
    while (!m_output.contains(" ready.")) {
        if (deadline.hasExpired() || m_process->state() != QProcess::Running) {
            m_output += m_process->readAll();
            return fail(QStringLiteral("ngircd did not get ready: ") + QString::fromLocal8Bit(m_output));
        }
        m_process->waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(50, deadline.remainingTime()))));
        m_output += m_process->readAll();
    }
    return true;
}

void NgircdServer::stop(int timeoutMs)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(timeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(timeoutMs);
        }
    }
    m_output += m_process->readAll();
    m_process.reset();
}

bool NgircdServer::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

}  // namespace zor::dev
