#include "PrivateSocket.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zor::ipc {

namespace {

// A real folder (not a link) of this user that no one else may enter.
bool isOwnPrivateFolder(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString privateSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isOwnPrivateFolder(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    const QString folder = cache + QStringLiteral("/zor-run");
    QDir().mkpath(folder);
    struct stat st {};
    const QByteArray local = QFile::encodeName(folder);
    // Made by this user just now or before: narrowed to the user alone.
    if (lstat(local.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
        chmod(local.constData(), 0700);
    if (!isOwnPrivateFolder(folder)) {
        qWarning().noquote() << "[ipc] no private folder for local sockets:" << folder;
        return QString();
    }
    return folder;
}

QString privateSocketAddress(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return name;
    const QString folder = privateSocketFolder();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    if (QFile::encodeName(path).size() >= int(sizeof(sockaddr_un::sun_path))) {
        qWarning().noquote() << "[ipc] socket path too long:" << path;
        return QString();
    }
    return path;
}

}  // namespace zor::ipc
