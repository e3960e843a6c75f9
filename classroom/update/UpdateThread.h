#pragma once
// The fast update: brings a target installation folder up to date file by
// file from a signed file list (keep, copy from the running installation, or
// download over https into a private folder first, held to the listed size,
// the stall rule and a time limit), each file checked by SHA-256 and MD5,
// then removes old package folders by their own name.
//
// Nothing is written before the whole list has passed: its signature (the
// student updater's manifest scheme and key), every element's path and name,
// and every target lying inside the target folder with no link on the way.

#include "DownloadGuard.h"
#include "UpdateFileList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

class UpdateThread : public QThread {
    Q_OBJECT
public:
    enum Code {
        Ok = 0,
        FolderNotCreatable = 101,   // also: a target outside the target folder, a link
        FileFailed = 104,           // download failed or a digest differs
        EmptyList = 106,
        ListRefused = 107,          // signature or an element refused
    };

    explicit UpdateThread(QObject *parent = nullptr);

    // The dialog's parameter texts: list file (a path), current and target
    // folder names, temporary folder name, base address, new version, own
    // version, stamped address. Folders lie under the installation root.
    void setParameters(const QString &listFile, const QString &currentFolderName, const QString &targetFolderName,
                       const QString &tempFolderName, const QString &baseUrl, const QString &newVersion,
                       const QString &ownVersion, const QString &stampedUrl);
    void setInstallRoot(const QString &root) { m_root = root; }
    void setSignature(const QByteArray &manifestText, const QByteArray &publicKey);
    void setDownloadFolder(const QString &folder) { m_downloads = folder; }

    int updateFiles();
    void removeOldPackages();

    static bool needsUpdate(const UpdateEntry &entry, const QString &path);
    static QByteArray fileMd5(const QString &path, int *error = nullptr);
    static QByteArray fileSha256(const QString &path);
    static bool makeParentDir(const QString &path);
    static bool removeDir(const QString &path);
    // Registry entries, shortcuts and crash-dump keys do not exist here.
    void writeRegistry();
    void createShortcuts();
    void removeDesktopLink(const QString &name);
    // Whether a folder name is an old package folder ("zor_teacher_live_v" + a version).
    static bool isPackageFolderName(const QString &name);

signals:
    void updateInfo(qlonglong done, qlonglong all);
    void updateRes(bool res, int errCode);

protected:
    void run() override;

private:
    bool verifyList(const QString &listPath, QString *why) const;
    bool insideTarget(const QString &targetRoot, const QString &path) const;
    bool download(const QString &url, const QString &dest, const DownloadLimits &limits, QString *why);
    bool digestsMatch(const UpdateEntry &e, const QString &path) const;

    QString m_listFile, m_currentName, m_targetName, m_tempName, m_baseUrl, m_newVersion, m_ownVersion, m_stampedUrl;
    QString m_root;
    QString m_downloads;
    QByteArray m_manifest;
    QByteArray m_publicKey;
};
