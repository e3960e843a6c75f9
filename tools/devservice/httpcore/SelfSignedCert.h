#pragma once
// A loopback TLS identity for the development service: a self-signed
// certificate for 127.0.0.1 and localhost, made with the openssl command-line
// tool, kept in a folder and re-made when it is missing, broken or about to
// expire. Several services started at once share it (guarded by a lock file),
// so a client that trusts the certificate trusts all of them.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace zor::http {

struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
    bool isValid() const { return !certificate.isNull() && !key.isNull(); }
};

// Loads the identity kept in `dir` (cert.pem, key.pem), making it first when
// needed. On failure returns an invalid identity and fills *error.
TlsIdentity loadOrCreateLoopbackIdentity(const QString &dir, QString *error = nullptr);

// Writes the certificate in DER form (the form the programs' CA bundle uses),
// replacing the file in one step.
bool writeDerCertificate(const QSslCertificate &cert, const QString &path, QString *error = nullptr);

}  // namespace zor::http
