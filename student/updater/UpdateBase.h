#pragma once
// One download attempt of an update package: picks the package URL (moving
// on after every failure), downloads manifest and then package into the
// per-user download folder, the package held to the manifest's signed size,
// and proves the package the publisher's (PackageCheck). A failed attempt
// leaves neither file behind.
// unzip() installs a full package as a new version folder (SafeUnpack).

#include "PackageCheck.h"
#include "VersionInfo.h"

#include <QObject>

class CurlHttpDownLoader;

class UpdateBase : public QObject {
    Q_OBJECT
public:
    explicit UpdateBase(QObject *parent = nullptr);
    ~UpdateBase() override;

    void start(const VersionInfo &info);
    void fullUpdate();
    QString packageFilePath() const { return m_packagePath; }
    // Removes the downloaded package and its manifest (once installed or refused).
    void removeDownload();
    QString downloadFolder() const { return m_folder; }
    // Installs package under folder as <folder>/<new version>/.
    bool unzip(const QString &package, const QString &folder);
    // Refused unless the version folder holds program as an executable file.
    static bool unzipVersion(const QString &package, const QString &folder, const QString &version,
                             const QString &program);
    // The program the launcher starts from a version folder: config.ini's
    // [version] name in the install folder, the student program when unset.
    static QString launchedProgram(const QString &installFolder);
    static bool removePath(const QString &path);

    // The process-wide index of the package URL to use next.
    static int serverIndex();
    static void setServerIndex(int index);
    // The publisher's key file; tests point it elsewhere.
    static void setPublicKeyPath(const QString &path);
    static QString publicKeyPath();
    // The per-user download folder; tests point it elsewhere.
    static void setDownloadFolderOverride(const QString &folder);
    // <per-user cache>/zor_kx_student, where the updater keeps its files.
    static QString userCacheFolder();

signals:
    void progress(float value);
    void finished(int code, QString errMsg);

public slots:
    void onCurlProgress(int done);
    void onCurlFinished(int code, QString dstPath);

private:
    void onManifestFinished(int code);
    void fail(const QString &log);
    QString manifestPath() const;
    PackageCheck::Expected expected() const;

    VersionInfo m_info;
    CurlHttpDownLoader *m_loader;
    CurlHttpDownLoader *m_manifestLoader = nullptr;
    QString m_folder;
    QString m_packagePath;
    QString m_url;
    QByteArray m_manifest;
    bool m_folderFailed = false;
    bool m_running = false;
};
