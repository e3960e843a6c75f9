#include "CurlHttpDownLoader.h"

#include "UpdateBase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <signal.h>

namespace {
bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress addr(host);
    return !addr.isNull() && addr.isLoopback();
}
// The bundle beside the program may be DER; the transfer program reads PEM.
// Written once into the per-user cache folder.
QString loopbackCaPem()
{
    const QString bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/ca-bundle.crt");
    if (!QFileInfo::exists(bundle))
        return QString();
    QList<QSslCertificate> certs = QSslCertificate::fromPath(bundle, QSsl::Pem);
    if (certs.isEmpty())
        certs = QSslCertificate::fromPath(bundle, QSsl::Der);
    if (certs.isEmpty())
        return QString();
    const QString dir = UpdateBase::userCacheFolder();
    QDir().mkpath(dir);
    QFile out(dir + QStringLiteral("/loopback-ca.pem"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    for (const QSslCertificate &c : certs)
        out.write(c.toPem());
    return out.fileName();
}

// A response's status line ("HTTP/1.1 302 Found", "HTTP/2 200"), also
// right after a meter: each reply of a redirect begins with one.
bool isStatusLine(const QByteArray &line)
{
    static const QRegularExpression status(QStringLiteral("HTTP/[0-9.]+ [0-9]{3}( |$)"));
    return status.match(QString::fromLatin1(line)).hasMatch();
}

}  // namespace

CurlHttpDownLoader::CurlHttpDownLoader(QObject *parent) : QObject(parent), m_process(new QProcess(this))
{
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &CurlHttpDownLoader::onFinished);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &CurlHttpDownLoader::onReadyReadStandardOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &CurlHttpDownLoader::onReadyReadStandardOutput);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError err) {
        if (err == QProcess::FailedToStart && m_active) {
            qWarning() << "download failed to start:" << m_process->errorString();
            fail(QStringLiteral("the transfer program did not start"));
            emit curlFinished(-1, m_dstPath);
        }
    });
    connect(&m_tick, &QTimer::timeout, this, &CurlHttpDownLoader::onTick);
}

CurlHttpDownLoader::~CurlHttpDownLoader()
{
    m_process->disconnect(this);
    if (m_active)
        fail(QStringLiteral("ended by its owner"));
    killProgram();
}

void CurlHttpDownLoader::killProgram()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process->processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    m_process->waitForFinished(2000);
}

QString CurlHttpDownLoader::programPath()
{
    for (const char *p : {"/usr/bin/curl", "/bin/curl", "/usr/local/bin/curl"}) {
        const QFileInfo fi(QString::fromLatin1(p));
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return QString();
}

QStringList CurlHttpDownLoader::arguments(const QString &url, const QString &dstPath, bool resume, qint64 maxBytes)
{
    const QUrl u(url);
    const QString proto = isLoopback(u) ? QStringLiteral("=http,https") : QStringLiteral("=https");
    QStringList args{QStringLiteral("--proto"), proto, QStringLiteral("--proto-redir"), proto};
    // The development service's certificate authority, beside the program.
    if (isLoopback(u)) {
        const QString pem = loopbackCaPem();
        if (!pem.isEmpty())
            args << QStringLiteral("--cacert") << pem;
    }
    const QFileInfo existing(dstPath);
    if (resume && existing.exists())
        args << QStringLiteral("-C") << QString::number(existing.size()) << QStringLiteral("-L");
    else
        args << QStringLiteral("-f") << QStringLiteral("-L");
    // Unbuffered: each chunk reaches the pipe (and the stall rule) at once.
    args << QStringLiteral("-N");
    // The response headers go beside the meter, so an announced length sets
    // the transfer's time limit as soon as it arrives.
    args << QStringLiteral("-D") << QStringLiteral("/dev/stderr");
    // A length announced beyond the bound is refused before the body; the
    // body itself is counted here as it arrives.
    args << QStringLiteral("--max-filesize") << QString::number(qMax<qint64>(1, maxBytes));
    // "--url" keeps a URL that starts with "-" from being read as an option.
    args << QStringLiteral("--url") << url << QStringLiteral("-o") << QStringLiteral("-");
    return args;
}

void CurlHttpDownLoader::download(const QString &url, const QString &dstPath, bool resume)
{
    if (m_active)
        fail(QStringLiteral("replaced by another download"));
    killProgram();
    m_url = url;
    m_dstPath = dstPath;
    m_failure.clear();
    m_received = 0;
    m_lastFields.clear();
    m_stderr.clear();
    const QStringList args = arguments(url, dstPath, resume, m_limits.maxBytes);
    qInfo() << "download args: " << args;
    const QString program = programPath();
    const bool append = resume && QFileInfo::exists(dstPath);
    m_file.setFileName(dstPath);
    if (program.isEmpty() || !m_file.open(append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate))) {
        m_failure = program.isEmpty() ? QStringLiteral("the transfer program is not installed") : m_file.errorString();
        qWarning().noquote() << "download:" << m_failure;
        QMetaObject::invokeMethod(this, [this, dstPath] { emit curlFinished(-1, dstPath); }, Qt::QueuedConnection);
        return;
    }
    if (append)
        m_received = m_file.size();
    m_active = true;
    m_guard = DownloadGuard(m_limits);
    m_clock.start();
    m_guard.start(0);
    m_tick.start(m_guard.tickMs());
    m_process->start(program, args, QIODevice::ReadOnly);
}

QStringList CurlHttpDownLoader::meterFields(const QString &text)
{
    QStringList fields;
    const QStringList pieces = text.trimmed().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString &p : pieces) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            fields << t;
    }
    return fields.size() == 12 ? fields : QStringList();
}

qint64 CurlHttpDownLoader::announcedLength(const QByteArray &headerLine)
{
    // The meter may be written right before a header on the same line.
    static const QByteArray name("content-length:");
    const int at = headerLine.toLower().lastIndexOf(name);
    if (at < 0)
        return -1;
    const QByteArray value = headerLine.mid(at + name.size()).trimmed();
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

void CurlHttpDownLoader::onMeter()
{
    // Meter lines end in "\r", header lines in "\r\n"; a piece after the last
    // line end waits for the rest unless it is a whole meter line.
    m_stderr += m_process->readAllStandardError();
    int start = 0;
    for (;;) {
        int end = start;
        while (end < m_stderr.size() && m_stderr.at(end) != '\r' && m_stderr.at(end) != '\n')
            ++end;
        const QByteArray piece = m_stderr.mid(start, end - start);
        const bool complete = end < m_stderr.size();
        const QStringList fields = meterFields(QString::fromLocal8Bit(piece));
        if (!fields.isEmpty()) {
            m_lastFields = fields;
            emit progress(fields.first().toInt());
        } else if (complete && m_active) {
            const qint64 length = announcedLength(piece);
            if (length >= 0) {
                if (m_guard.announced(length) != DownloadGuard::Going) {
                    fail(DownloadGuard::describe(DownloadGuard::TooLarge));
                    return;
                }
            } else if (isStatusLine(piece)) {
                // A new reply (after a redirect): none of its length is known yet.
                m_guard.announced(-1);
            }
        }
        if (!complete) {
            // A header line is short: anything longer is not one.
            m_stderr = fields.isEmpty() && piece.size() < 1024 ? piece : QByteArray();
            return;
        }
        start = end + 1;
    }
}

// Either channel: the body on standard output, the meter on standard error.
void CurlHttpDownLoader::onReadyReadStandardOutput()
{
    writeBody();
    onMeter();
}

void CurlHttpDownLoader::writeBody()
{
    const QByteArray chunk = m_process->readAllStandardOutput();
    if (!m_active || chunk.isEmpty())
        return;
    const DownloadGuard::Verdict v = m_guard.check(m_received + chunk.size(), m_clock.elapsed());
    if (v != DownloadGuard::Going) {
        fail(DownloadGuard::describe(v));
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        fail(QStringLiteral("cannot write the file: ") + m_file.errorString());
        return;
    }
    m_received += chunk.size();
}

void CurlHttpDownLoader::onTick()
{
    if (!m_active)
        return;
    const DownloadGuard::Verdict v = m_guard.check(m_received, m_clock.elapsed());
    if (v != DownloadGuard::Going)
        fail(DownloadGuard::describe(v));
}

void CurlHttpDownLoader::fail(const QString &why)
{
    if (!m_active)
        return;
    m_active = false;
    m_failure = why;
    m_tick.stop();
    qWarning().noquote() << "download failed:" << why << "after" << m_received << "bytes";
    m_file.close();
    QFile::remove(m_dstPath);
    // Its end reports the failure (onFinished), the file being gone already.
    killProgram();
}

void CurlHttpDownLoader::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qInfo() << "download finished: " << exitCode << exitStatus;
    writeBody();
    if (m_active && !(exitStatus == QProcess::NormalExit && exitCode == 0))
        fail(exitCode == 63 ? DownloadGuard::describe(DownloadGuard::TooLarge)
                            : QStringLiteral("the transfer program ended with code %1").arg(exitCode));
    if (m_active && !m_file.flush())
        fail(QStringLiteral("cannot write the file: ") + m_file.errorString());
    if (m_active) {
        m_active = false;
        m_tick.stop();
        m_file.close();
    }
    emit curlFinished(m_failure.isEmpty() ? 0 : -1, m_dstPath);
}
