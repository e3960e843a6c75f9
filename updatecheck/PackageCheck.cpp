#include "PackageCheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <sodium.h>

namespace PackageCheck {

namespace {

bool sodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool isLowerHex(const QByteArray &s)
{
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// One pass over the file for both digests and its size.
bool digestFile(const QString &path, QByteArray *sha256Hex, QByteArray *md5Hex, qint64 *size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash sha(QCryptographicHash::Sha256);
    QCryptographicHash md5(QCryptographicHash::Md5);
    qint64 total = 0;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buf.data(), buf.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        sha.addData(buf.constData(), int(n));
        md5.addData(buf.constData(), int(n));
        total += n;
    }
    *sha256Hex = sha.result().toHex();
    *md5Hex = md5.result().toHex();
    *size = total;
    return true;
}

}  // namespace

bool parseManifest(const QByteArray &text, Manifest *out, QString *why)
{
    Manifest m;
    bool haveSize = false;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const int sp = line.indexOf(' ');
        if (sp <= 0) {
            *why = QStringLiteral("malformed manifest line");
            return false;
        }
        const QByteArray key = line.left(sp);
        const QByteArray value = line.mid(sp + 1).trimmed();
        if (key == "version") {
            m.version = QString::fromLatin1(value);
        } else if (key == "size") {
            bool ok = false;
            m.size = value.toLongLong(&ok);
            haveSize = ok && m.size >= 0;
        } else if (key == "sha256") {
            m.sha256Hex = value;
        } else if (key == "signature") {
            m.signature = QByteArray::fromBase64(value, QByteArray::AbortOnBase64DecodingErrors);
        }
    }
    if (m.version.isEmpty() || !haveSize || m.sha256Hex.size() != 64 || !isLowerHex(m.sha256Hex)
        || m.signature.size() != int(crypto_sign_BYTES)) {
        *why = QStringLiteral("manifest incomplete or malformed");
        return false;
    }
    *out = m;
    return true;
}

QByteArray signedText(const QString &version, qint64 size, const QByteArray &sha256Hex)
{
    return "zor-update-1\n" + version.toLatin1() + '\n' + QByteArray::number(size) + '\n' + sha256Hex + '\n';
}

QString publicKeyPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/update_pubkey.txt");
}

QByteArray readPublicKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray hex = f.read(256).trimmed();
    if (hex.size() != int(crypto_sign_PUBLICKEYBYTES) * 2 || !isLowerHex(hex.toLower()))
        return {};
    return QByteArray::fromHex(hex);
}

bool verifyManifest(const QByteArray &manifestText, const Expected &expected, Manifest *out, QString *why)
{
    if (!sodiumReady()) {
        *why = QStringLiteral("signature library failed to start");
        return false;
    }
    if (expected.publicKey.size() != int(crypto_sign_PUBLICKEYBYTES)) {
        *why = QStringLiteral("no publisher key installed");
        return false;
    }
    Manifest m;
    if (!parseManifest(manifestText, &m, why))
        return false;
    const QByteArray msg = signedText(m.version, m.size, m.sha256Hex);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(m.signature.constData()),
                                    reinterpret_cast<const unsigned char *>(msg.constData()), quint64(msg.size()),
                                    reinterpret_cast<const unsigned char *>(expected.publicKey.constData()))
        != 0) {
        *why = QStringLiteral("signature does not verify");
        return false;
    }
    if (m.version != expected.version) {
        *why = QStringLiteral("manifest names version %1, the service offered %2").arg(m.version, expected.version);
        return false;
    }
    *out = m;
    return true;
}

bool verify(const QString &packagePath, const QByteArray &manifestText, const Expected &expected, QString *why)
{
    Manifest m;
    if (!verifyManifest(manifestText, expected, &m, why))
        return false;
    QByteArray sha, md5;
    qint64 size = -1;
    if (!digestFile(packagePath, &sha, &md5, &size)) {
        *why = QStringLiteral("package cannot be read");
        return false;
    }
    if (size != m.size) {
        *why = QStringLiteral("size %1, manifest says %2").arg(size).arg(m.size);
        return false;
    }
    if (sha != m.sha256Hex) {
        *why = QStringLiteral("SHA-256 differs from the manifest");
        return false;
    }
    if (md5 != expected.md5Hex) {
        *why = QStringLiteral("MD5 %1 differs from %2").arg(QString::fromLatin1(md5), QString::fromLatin1(expected.md5Hex));
        return false;
    }
    return true;
}

QByteArray makeManifest(const QString &packagePath, const QString &version, const QByteArray &secretKey)
{
    if (!sodiumReady() || secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
        return {};
    QByteArray sha, md5;
    qint64 size = -1;
    if (!digestFile(packagePath, &sha, &md5, &size))
        return {};
    return signManifest(version, size, sha, secretKey);
}

QByteArray signManifest(const QString &version, qint64 size, const QByteArray &sha, const QByteArray &secretKey)
{
    if (!sodiumReady() || secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
        return {};
    const QByteArray msg = signedText(version, size, sha);
    QByteArray sig(int(crypto_sign_BYTES), Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(msg.constData()), quint64(msg.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return "version " + version.toLatin1() + "\nsize " + QByteArray::number(size) + "\nsha256 " + sha
           + "\nsignature " + sig.toBase64() + '\n';
}

bool makeKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    if (!sodiumReady())
        return false;
    publicKey->resize(int(crypto_sign_PUBLICKEYBYTES));
    secretKey->resize(int(crypto_sign_SECRETKEYBYTES));
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                        reinterpret_cast<unsigned char *>(secretKey->data()));
    return true;
}

bool isVersionText(const QString &text, int parts)
{
    int count = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (++digits > 5)
                return false;
        } else if (c == QLatin1Char('.') && digits > 0) {
            ++count;
            digits = 0;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;  // empty, or a trailing dot
    return parts == 0 || count + 1 == parts;
}

}  // namespace PackageCheck
