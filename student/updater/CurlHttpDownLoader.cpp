#include "CurlHttpDownLoader.h"

#include "UpdateBase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QFileInfo>
#include <QHostAddress>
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

}  // namespace

CurlHttpDownLoader::CurlHttpDownLoader(QObject *parent) : QObject(parent), m_process(new QProcess(this))
{
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &CurlHttpDownLoader::onFinished);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &CurlHttpDownLoader::onReadyReadStandardOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &CurlHttpDownLoader::onReadyReadStandardOutput);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError err) {
        if (err == QProcess::FailedToStart) {
            qWarning() << "download failed to start:" << m_process->errorString();
            emit curlFinished(-1, m_dstPath);
        }
    });
}

CurlHttpDownLoader::~CurlHttpDownLoader()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        const qint64 pid = m_process->processId();
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        m_process->waitForFinished(2000);
    }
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

QStringList CurlHttpDownLoader::arguments(const QString &url, const QString &dstPath, bool resume)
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
    // "--url" keeps a URL that starts with "-" from being read as an option.
    args << QStringLiteral("--url") << url << QStringLiteral("-o") << dstPath;
    return args;
}

void CurlHttpDownLoader::download(const QString &url, const QString &dstPath, bool resume)
{
    m_url = url;
    m_dstPath = dstPath;
    const QStringList args = arguments(url, dstPath, resume);
    qInfo() << "download args: " << args;
    const QString program = programPath();
    if (program.isEmpty()) {
        qWarning() << "download: the transfer program is not installed";
        QMetaObject::invokeMethod(this, [this] { emit curlFinished(-1, m_dstPath); }, Qt::QueuedConnection);
        return;
    }
    m_process->start(program, args, QIODevice::ReadWrite);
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

void CurlHttpDownLoader::onReadyReadStandardOutput()
{
    const QString text = QString::fromLocal8Bit(m_process->readAllStandardError());
    const QStringList fields = meterFields(text);
    if (fields.isEmpty())
        return;
    m_lastFields = fields;
    emit progress(fields.first().toInt());
}

void CurlHttpDownLoader::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qInfo() << "download finished: " << exitCode << exitStatus;
    emit curlFinished(exitStatus == QProcess::NormalExit && exitCode == 0 ? 0 : -1, m_dstPath);
}
