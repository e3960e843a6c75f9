#include "UpdateBase.h"

#include "CurlHttpDownLoader.h"
#include "PackageCheck.h"
#include "SafeUnpack.h"
#include "Utils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
int g_serverIndex = 0;
QString &keyPathOverride()
{
    static QString p;
    return p;
}
QString &folderOverride()
{
    static QString p;
    return p;
}
// A fixed name: nothing of the URL reaches the file system.
const char kPackageName[] = "update-package.7z";
}  // namespace

int UpdateBase::serverIndex() { return g_serverIndex; }
void UpdateBase::setServerIndex(int index) { g_serverIndex = index; }
void UpdateBase::setPublicKeyPath(const QString &path) { keyPathOverride() = path; }
QString UpdateBase::publicKeyPath()
{
    return keyPathOverride().isEmpty() ? PackageCheck::publicKeyPath() : keyPathOverride();
}
void UpdateBase::setDownloadFolderOverride(const QString &folder) { folderOverride() = folder; }

QString UpdateBase::userCacheFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/zor_kx_student");
}

UpdateBase::UpdateBase(QObject *parent) : QObject(parent), m_loader(new CurlHttpDownLoader(this))
{
    // Per user and private: the shared temporary folder would let another
    // account swap the package between its check and its unpacking.
    if (!folderOverride().isEmpty()) {
        m_folder = folderOverride();
    } else {
        m_folder = userCacheFolder() + QStringLiteral("/zor_setup/");
    }
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    qInfo() << "[UpdateBase][initFolder]" << m_folder;
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_folderFailed = true;
    }
    connect(m_loader, &CurlHttpDownLoader::progress, this, &UpdateBase::onCurlProgress);
    connect(m_loader, &CurlHttpDownLoader::curlFinished, this, &UpdateBase::onCurlFinished);
}

UpdateBase::~UpdateBase()
{
    // Cut off mid-attempt (a cancel): nothing half-fetched stays behind.
    if (m_running) {
        delete m_manifestLoader;
        delete m_loader;
        removePath(m_packagePath);
        removePath(manifestPath());
    }
}

void UpdateBase::start(const VersionInfo &info)
{
    m_info = info;
    fullUpdate();
}

void UpdateBase::fullUpdate()
{
    qInfo() << "fullUpdate" << "g_serverIndex " << g_serverIndex << m_info.urls.size();
    if (m_folderFailed) {
        emit finished(-1, QStringLiteral("mkdir failed:") + m_folder);
        return;
    }
    if (m_info.urls.isEmpty()) {
        emit finished(-1, QStringLiteral("no available server"));
        return;
    }
    if (g_serverIndex >= m_info.urls.size() || g_serverIndex < 0) {
        qInfo() << "UpdateBase::fullUpdate(): have tried all server, now using first";
        g_serverIndex = 0;
    }
    m_url = m_info.urls.at(g_serverIndex);
    qInfo() << "download URL " << m_url;
    m_packagePath = m_folder + QLatin1String(kPackageName);
    qInfo() << "download file full path" << m_packagePath;
    removePath(m_packagePath);
    removePath(manifestPath());
    // The manifest (beside the package, its URL + ".sig") comes first: once
    // its signature holds, its size bounds the package's download.
    m_running = true;
    m_manifestLoader = new CurlHttpDownLoader(this);
    m_manifestLoader->setLimits(DownloadLimits::manifest());
    connect(m_manifestLoader, &CurlHttpDownLoader::curlFinished, this,
            [this](int c, const QString &) { onManifestFinished(c); });
    m_manifestLoader->download(m_url + QStringLiteral(".sig"), manifestPath(), false);
}

QString UpdateBase::manifestPath() const { return m_packagePath + QStringLiteral(".sig"); }

void UpdateBase::removeDownload()
{
    removePath(m_packagePath);
    removePath(manifestPath());
}

PackageCheck::Expected UpdateBase::expected() const
{
    PackageCheck::Expected e;
    e.version = m_info.newVersion;
    e.md5Hex = (m_info.packageType == QLatin1String("1") ? m_info.fullMd5 : m_info.diffMd5).toLatin1().toLower();
    e.publicKey = PackageCheck::readPublicKey(publicKeyPath());
    return e;
}

void UpdateBase::onCurlProgress(int done) { emit progress(float(done / 100.0)); }

void UpdateBase::fail(const QString &log)
{
    ++g_serverIndex;
    m_running = false;
    qWarning().noquote() << log;
    removePath(m_packagePath);
    removePath(manifestPath());
    emit finished(-1, QStringLiteral("curl download failed."));
}

void UpdateBase::onManifestFinished(int code)
{
    const QString failure = m_manifestLoader->failure();
    m_manifestLoader->deleteLater();
    m_manifestLoader = nullptr;
    if (code != 0) {
        fail(QStringLiteral("manifest download failed: ") + failure);
        return;
    }
    QFile f(manifestPath());
    if (f.open(QIODevice::ReadOnly))
        m_manifest = f.read(DownloadLimits::kManifestBytes + 1);
    PackageCheck::Manifest m;
    QString why;
    if (m_manifest.size() > DownloadLimits::kManifestBytes)
        why = QStringLiteral("manifest too large");
    else if (PackageCheck::verifyManifest(m_manifest, expected(), &m, &why) && m.size > DownloadLimits::kPackageMaxBytes)
        why = QStringLiteral("signed size %1 above the package maximum").arg(m.size);
    if (!why.isEmpty()) {
        fail(QStringLiteral("Check md5 faild-> package refused: ") + why);
        return;
    }
    m_loader->setLimits(DownloadLimits::exactly(m.size));
    m_loader->download(m_url, m_packagePath, false);
}

void UpdateBase::onCurlFinished(int code, QString dstPath)
{
    qInfo() << "UpdateBase::onCurlFinished:" << dstPath;
    if (code != 0) {
        fail(QStringLiteral("curl download failed: ") + m_loader->failure());
        return;
    }
    QString why;
    if (!PackageCheck::verify(m_packagePath, m_manifest, expected(), &why)) {
        fail(QStringLiteral("Check md5 faild-> package refused: ") + why);
        return;
    }
    m_running = false;
    emit finished(0, QStringLiteral("Check md5 Sucess"));
}

bool UpdateBase::unzip(const QString &package, const QString &folder)
{
    return unzipVersion(package, folder, m_info.newVersion, launchedProgram(folder));
}

bool UpdateBase::unzipVersion(const QString &package, const QString &folder, const QString &version,
                              const QString &program)
{
    qInfo() << "unzip args:" << package << folder << version << program;
    QString why;
    const bool ok = SafeUnpack::install(package, folder, version, program, &why);
    if (!ok)
        qWarning().noquote() << "unzip refused:" << why;
    return ok;
}

QString UpdateBase::launchedProgram(const QString &installFolder)
{
    const QString name
        = Utils::readIniValue(installFolder + QStringLiteral("/config.ini"), QStringLiteral("version"), QStringLiteral("name"))
              .toString();
    return name.isEmpty() ? QStringLiteral("zorjw1v1_Student") : name;
}

bool UpdateBase::removePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return false;
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    return true;
}
