// zor_update_sign: key pairs, package manifests and packages of the updater.
//   keygen <folder>                         update_secret.key + update_pubkey.txt (hex)
//   sign <secret key file> <package> <version>   writes <package>.sig
//   pack <program folder> <version> <archive>    7-Zip archive with "<version>/" on top
#include "PackageCheck.h"
#include "SafeUnpack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

static int fail(const QString &text)
{
    QTextStream(stderr) << text << '\n';
    return 1;
}

static bool writePrivate(const QString &path, const QByteArray &data, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.setPermissions(perms);
    return f.write(data) == data.size();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a.at(1) == QLatin1String("keygen")) {
        QByteArray pk, sk;
        if (!QDir().mkpath(a.at(2)) || !PackageCheck::makeKeyPair(&pk, &sk))
            return fail(QStringLiteral("keygen failed"));
        const QDir dir(a.at(2));
        if (!writePrivate(dir.filePath(QStringLiteral("update_secret.key")), sk.toHex(), QFile::ReadOwner | QFile::WriteOwner)
            || !writePrivate(dir.filePath(QStringLiteral("update_pubkey.txt")), pk.toHex() + '\n',
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            return fail(QStringLiteral("cannot write the keys"));
        return 0;
    }
    if (a.size() == 5 && a.at(1) == QLatin1String("sign")) {
        QFile keyFile(a.at(2));
        if (!keyFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the secret key"));
        const QByteArray manifest = PackageCheck::makeManifest(a.at(3), a.at(4), QByteArray::fromHex(keyFile.readAll().trimmed()));
        if (manifest.isEmpty() || !writePrivate(a.at(3) + QStringLiteral(".sig"), manifest,
                                                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            return fail(QStringLiteral("signing failed"));
        return 0;
    }
    if (a.size() == 5 && a.at(1) == QLatin1String("pack")) {
        if (!SafeUnpack::packFolder(a.at(2), a.at(3), a.at(4)))
            return fail(QStringLiteral("packing failed"));
        return 0;
    }
    return fail(QStringLiteral("usage: zor_update_sign keygen <folder> | sign <key> <package> <version> | pack <folder> <version> <archive>"));
}
