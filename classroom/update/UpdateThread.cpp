#include "UpdateThread.h"

#include "PackageCheck.h"
#include "UpdatePaths.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace {
// What the network layer may hold of a reply before it is written out.
constexpr qint64 kReadBufferBytes = 1024 * 1024;
}

UpdateThread::UpdateThread(QObject *parent) : QThread(parent), m_root(UpdatePaths::installRoot()) {}

void UpdateThread::setParameters(const QString &listFile, const QString &currentFolderName,
                                 const QString &targetFolderName, const QString &tempFolderName,
                                 const QString &baseUrl, const QString &newVersion, const QString &ownVersion,
                                 const QString &stampedUrl)
{
    m_listFile = listFile;
    m_currentName = currentFolderName;
    m_targetName = targetFolderName;
    m_tempName = tempFolderName;
    m_baseUrl = baseUrl;
    m_newVersion = newVersion;
    m_ownVersion = ownVersion;
    m_stampedUrl = stampedUrl;
}

void UpdateThread::setSignature(const QByteArray &manifestText, const QByteArray &publicKey)
{
    m_manifest = manifestText;
    m_publicKey = publicKey;
}

void UpdateThread::run()
{
    const int code = updateFiles();
    if (code == Ok) {
        writeRegistry();
        createShortcuts();
        removeOldPackages();
    }
    emit updateRes(code == Ok, code);
}

bool UpdateThread::isPackageFolderName(const QString &name)
{
    const QLatin1String prefix(UpdatePaths::kPackagePrefix);
    return name.startsWith(prefix) && PackageCheck::isVersionText(name.mid(prefix.size()));
}

void UpdateThread::removeOldPackages()
{
    // By the folder's own name only, never through a link.
    const QDir root(m_root);
    const QFileInfoList entries = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        if (!isPackageFolderName(name) || name == m_currentName || name == m_targetName || fi.isSymLink())
            continue;
        qInfo().noquote() << "[UpdateThread] removing old package folder" << fi.absoluteFilePath();
        removeDir(fi.absoluteFilePath());
    }
}

bool UpdateThread::verifyList(const QString &listPath, QString *why) const
{
    PackageCheck::Expected expected;
    expected.version = m_newVersion;
    expected.md5Hex = fileMd5(listPath);
    expected.publicKey = m_publicKey;
    return PackageCheck::verify(listPath, m_manifest, expected, why);
}

bool UpdateThread::insideTarget(const QString &targetRoot, const QString &path) const
{
    // The deepest part of the path that exists must resolve inside the
    // target folder, and the file itself must not be a link.
    const QFileInfo file(path);
    if (file.isSymLink())
        return false;
    QString probe = file.absolutePath();
    while (!QFileInfo::exists(probe)) {
        const int slash = probe.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return false;
        probe = probe.left(slash);
    }
    const QString canonical = QFileInfo(probe).canonicalFilePath();
    return canonical == targetRoot || canonical.startsWith(targetRoot + QLatin1Char('/'));
}

int UpdateThread::updateFiles()
{
    QFile list(m_listFile);
    const QByteArray text = list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    QList<UpdateEntry> entries;
    QString why;
    if (!UpdateFileList::parse(text, &entries, &why)) {
        qWarning().noquote() << "[UpdateThread] file list refused:" << why;
        return ListRefused;
    }
    if (entries.isEmpty())
        return EmptyList;
    if (!verifyList(m_listFile, &why)) {
        qWarning().noquote() << "[UpdateThread] file list refused:" << why;
        return ListRefused;
    }

    const QString source = m_root + QLatin1Char('/') + m_currentName;
    const QString target = m_root + QLatin1Char('/') + m_targetName;
    const QString temp = m_root + QLatin1Char('/') + m_tempName;
    const QFileInfo tempInfo(temp);
    if (tempInfo.isDir() && !tempInfo.isSymLink() && !QFileInfo::exists(target))
        QDir().rename(temp, target);
    if (QFileInfo(target).isSymLink()) {
        qWarning() << "[UpdateThread] the target folder is a link; nothing is written";
        return FolderNotCreatable;
    }
    if (!QDir().mkpath(target)) {
        qWarning() << "[UpdateThread] cannot create the target folder";
        return FolderNotCreatable;
    }
    const QString targetRoot = QFileInfo(target).canonicalFilePath();
    for (const UpdateEntry &e : entries) {
        if (!insideTarget(targetRoot, target + QLatin1Char('/') + e.relative())) {
            qWarning().noquote() << "[UpdateThread] refused: leaves the target folder:" << e.relative();
            return FolderNotCreatable;
        }
    }

    qint64 count = 1;
    for (const UpdateEntry &e : entries) {
        const QString rel = e.relative();
        const QString dest = target + QLatin1Char('/') + rel;
        if (needsUpdate(e, dest) || !digestsMatch(e, dest)) {
            bool stale = needsUpdate(e, source + QLatin1Char('/') + rel);
            if (!makeParentDir(dest) || !insideTarget(targetRoot, dest))
                return FolderNotCreatable;
            if (!stale) {
                QFile::remove(dest);
                stale = !QFile::copy(source + QLatin1Char('/') + rel, dest) || !digestsMatch(e, dest);
            }
            if (stale) {
                qInfo().noquote() << "needUpdate: " << dest;
                const QString url = m_baseUrl + QLatin1Char('/') + QString(e.path).remove(QRegularExpression(QStringLiteral("^/")))
                    + UpdateFileList::percentEncoded(e.name);
                // Held to the size the signed list gives it.
                if (!download(url, dest, DownloadLimits::exactly(e.size), &why)) {
                    qWarning().noquote() << "[UpdateThread] download failed:" << why;
                    return FileFailed;
                }
                if (!digestsMatch(e, dest)) {
                    qWarning().noquote() << "error md5: " << fileMd5(dest) << e.md5;
                    QFile::remove(dest);
                    return FileFailed;
                }
            }
        }
        emit updateInfo(count, entries.size());
        ++count;
    }
    return Ok;
}

bool UpdateThread::digestsMatch(const UpdateEntry &e, const QString &path) const
{
    int error = 0;
    const QByteArray md5 = fileMd5(path, &error);
    return error == 0 && md5 == e.md5 && fileSha256(path) == e.sha256;
}

bool UpdateThread::download(const QString &url, const QString &dest, const DownloadLimits &limits, QString *why)
{
    const QUrl u(url);
    if (u.scheme() != QLatin1String("https") || u.host().isEmpty()) {
        *why = QStringLiteral("not an https address");
        return false;
    }
    if (m_downloads.isEmpty())
        m_downloads = UpdatePaths::privateFolder();
    if (m_downloads.isEmpty()) {
        *why = QStringLiteral("no private download folder");
        return false;
    }
    // Into the private folder first; only a complete file moves on.
    QSaveFile part(m_downloads + QStringLiteral("/file.part"));
    if (!part.open(QIODevice::WriteOnly)) {
        *why = part.errorString();
        return false;
    }
    QNetworkAccessManager nam;
    QNetworkRequest request(u);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nam.get(request);
    // The network layer stops reading when this much waits unwritten.
    reply->setReadBufferSize(kReadBufferBytes);
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    DownloadGuard guard(limits);
    guard.start(0);
    qint64 received = 0;
    QString failure;
    auto abort = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A reply without a length announces none, so a redirect's does not stay.
        if (guard.announced(known ? length : -1) != DownloadGuard::Going)
            abort(DownloadGuard::describe(DownloadGuard::TooLarge));
    });
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || !failure.isEmpty())
            return;
        const DownloadGuard::Verdict v = guard.check(received + chunk.size(), clock.elapsed());
        if (v != DownloadGuard::Going)
            abort(DownloadGuard::describe(v));
        else if (part.write(chunk) != chunk.size())
            abort(part.errorString());
        else
            received += chunk.size();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const DownloadGuard::Verdict v = guard.check(received, clock.elapsed());
        if (v != DownloadGuard::Going)
            abort(DownloadGuard::describe(v));
    });
    tick.start(guard.tickMs());
    if (!reply->isFinished())
        loop.exec();
    tick.stop();
    take();
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    if (!failure.isEmpty()) {
        *why = failure;
        part.cancelWriting();
        delete reply;
        return false;
    }
    delete reply;
    if (!part.commit()) {
        *why = part.errorString();
        return false;
    }
    QFile::remove(dest);
    if (!QFile::rename(m_downloads + QStringLiteral("/file.part"), dest)
        && !(QFile::copy(m_downloads + QStringLiteral("/file.part"), dest)
             && QFile::remove(m_downloads + QStringLiteral("/file.part")))) {
        *why = QStringLiteral("cannot move the download into place");
        return false;
    }
    return true;
}

bool UpdateThread::needsUpdate(const UpdateEntry &entry, const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists() || fi.size() != entry.size || fi.size() == 0)
        return true;
    int error = 0;
    const QByteArray md5 = fileMd5(path, &error);
    return error != 0 || md5 != entry.md5;
}

QByteArray UpdateThread::fileMd5(const QString &path, int *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = -1;
        return QByteArray();
    }
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&f);   // streamed
    if (error)
        *error = 0;
    return h.result().toHex();
}

QByteArray UpdateThread::fileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

bool UpdateThread::makeParentDir(const QString &path)
{
    QString p = path;
    p.replace(QStringLiteral("//"), QStringLiteral("/"));
    p.replace(QStringLiteral("//"), QStringLiteral("/"));
    const QString parent = QFileInfo(p).path();
    if (parent.isEmpty() || QFileInfo(parent).isDir())
        return true;
    return QDir().mkpath(parent);
}

bool UpdateThread::removeDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink())
        return QFile::remove(path);   // the link goes, never what it points to
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir() && !fi.isSymLink())
            removeDir(fi.absoluteFilePath());
        else
            QFile::remove(fi.absoluteFilePath());
    }
    return QDir().rmdir(path);
}

void UpdateThread::writeRegistry()
{
    qInfo() << "[UpdateThread] no registry entries or crash-dump keys on this system";
}

void UpdateThread::createShortcuts()
{
    removeDesktopLink(UpdatePaths::productDisplayName());
    removeDesktopLink(QStringLiteral("zor_teacher_live"));
    qInfo() << "[UpdateThread] no shortcuts on this system";
}

void UpdateThread::removeDesktopLink(const QString &name)
{
    qInfo().noquote() << "[UpdateThread] no desktop link to remove:" << name;
}
