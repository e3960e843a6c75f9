#include "SelfSignedCert.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>

namespace zor::http {

namespace {

QSslKey readKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QSslKey();
    const QByteArray pem = f.readAll();
    QSslKey key(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    return key;
}

TlsIdentity readIdentity(const QString &dir)
{
    TlsIdentity id;
    const auto certs = QSslCertificate::fromPath(dir + "/cert.pem", QSsl::Pem);
    if (certs.size() != 1)
        return id;
    const QSslCertificate cert = certs.first();
    // Keep a day of margin so a long test run never meets an expired one.
    if (cert.isNull() || cert.expiryDate() < QDateTime::currentDateTimeUtc().addDays(1)
        || cert.effectiveDate() > QDateTime::currentDateTimeUtc())
        return id;
    id.certificate = cert;
    id.key = readKey(dir + "/key.pem");
    return id;
}

bool makeIdentity(const QString &dir, QString *error)
{
    const QString key = dir + "/key.pem.new";
    const QString cert = dir + "/cert.pem.new";
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", key, "-out", cert, "-days", "30",
                              "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                              "-addext", "basicConstraints=critical,CA:TRUE",
                              "-addext", "keyUsage=critical,digitalSignature,keyCertSign"});
    if (!openssl.waitForStarted(10000) || !openssl.waitForFinished(30000)
        || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = "openssl failed: " + openssl.errorString() + " " + QString::fromLocal8Bit(openssl.readAll());
        QFile::remove(key);
        QFile::remove(cert);
        return false;
    }
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(dir + "/key.pem");
    QFile::remove(dir + "/cert.pem");
    return QFile::rename(key, dir + "/key.pem") && QFile::rename(cert, dir + "/cert.pem");
}

}  // namespace

TlsIdentity loadOrCreateLoopbackIdentity(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = "cannot create " + dir;
        return TlsIdentity();
    }
    QLockFile lock(dir + "/identity.lock");
    lock.setStaleLockTime(60000);
    if (!lock.tryLock(60000)) {
        if (error)
            *error = "cannot lock " + dir;
        return TlsIdentity();
    }
    TlsIdentity id = readIdentity(dir);
    if (id.isValid())
        return id;
    if (!makeIdentity(dir, error))
        return TlsIdentity();
    id = readIdentity(dir);
    if (!id.isValid() && error)
        *error = "the certificate made in " + dir + " cannot be read";
    return id;
}

bool writeDerCertificate(const QSslCertificate &cert, const QString &path, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(cert.toDer()) < 0 || !f.commit()) {
        if (error)
            *error = "cannot write " + path + ": " + f.errorString();
        return false;
    }
    return true;
}

}  // namespace zor::http
