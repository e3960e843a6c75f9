#pragma once
// Proof that a downloaded package is the publisher's. Beside every package
// lies its manifest (the package URL + ".sig"), a small text file:
//
//   version <a.b.c.d>
//   size <bytes>
//   sha256 <64 lower-case hex digits>
//   signature <Ed25519 signature, base64>
//
// The signature covers the text "zor-update-1\n<version>\n<size>\n<sha256>\n".
// The publisher's public key (32 bytes, hex) is read from a file beside the
// program; it is never compiled in.

#include <QByteArray>
#include <QString>

namespace PackageCheck {

struct Manifest {
    QString version;
    qint64 size = -1;
    QByteArray sha256Hex;
    QByteArray signature;  // raw 64 bytes
};

// Parses the manifest text; false (with why) when a line is missing or malformed.
bool parseManifest(const QByteArray &text, Manifest *out, QString *why);
QByteArray signedText(const QString &version, qint64 size, const QByteArray &sha256Hex);

// The public key file beside the program ("update_pubkey.txt").
QString publicKeyPath();
// 32 raw bytes, or empty when the file is missing or malformed.
QByteArray readPublicKey(const QString &path);

struct Expected {
    QString version;        // the version the service offered
    QByteArray md5Hex;      // "downloadmd5"
    QByteArray publicKey;   // 32 raw bytes
};

// True when the manifest parses, its signature verifies with the key and it
// names the offered version: its size then bounds the package's download.
bool verifyManifest(const QByteArray &manifestText, const Expected &expected, Manifest *out, QString *why);

// True only when the signature verifies with the key, the manifest names the
// offered version, and the file's size, SHA-256 and MD5 all match.
bool verify(const QString &packagePath, const QByteArray &manifestText, const Expected &expected, QString *why);

// Signing, for the development service and tests (secret key: 64 raw bytes).
QByteArray makeManifest(const QString &packagePath, const QString &version, const QByteArray &secretKey);
// The manifest of the given fields, signed; empty when it cannot be made.
QByteArray signManifest(const QString &version, qint64 size, const QByteArray &sha256Hex, const QByteArray &secretKey);
// A new key pair; false when the signature library cannot start.
bool makeKeyPair(QByteArray *publicKey, QByteArray *secretKey);

// A version text: 1 to 5 ASCII digits per part, parts joined by dots (exactly
// `parts` of them, or any number when 0), matched whole: no sign, space,
// newline or other text around it.
bool isVersionText(const QString &text, int parts = 0);

}  // namespace PackageCheck
