#pragma once
// One HTTPS GET streamed into one local file, held to its limits
// (DownloadGuard: a size bound, the stall rule, the floor rate, an overall
// time) and checked for completeness; and several of them as one
// all-or-nothing download.
// A loader emits exactly one result: the first failure (or the success) ends
// it, a stall aborts the transfer, and a failed or stopped download removes
// its file.

#include "DownloadGuard.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class FileDownLoader : public QObject {
    Q_OBJECT
public:
    explicit FileDownLoader(QObject *parent = nullptr);
    ~FileDownLoader() override;

    void setLocalPath(const QString &path) { m_localPath = path; }
    void setUrl(const QString &url) { m_url = url; }
    // Unless set, a manifest (a local file named "*.sig") is held to
    // DownloadLimits::manifest(), anything else to the package maximum.
    void setLimits(const DownloadLimits &limits);
    void start();
    void stop();
    bool finished() const { return m_done; }

    // Milliseconds of a monotonic clock; tests stand one in.
    static void setClock(std::function<qint64()> clock);

signals:
    void result(bool success, QString err);
    void downloadProgress(qlonglong done, qlonglong all);

public slots:
    void onReplyFinished();
    void onTimeout();
    void updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes);

private:
    void finish(bool success, const QString &err);
    bool appendAvailable();

    QNetworkAccessManager *m_nam = nullptr;
    QString m_localPath;
    QString m_url;
    QTimer *m_stall = nullptr;
    DownloadLimits m_limits;
    bool m_limitsSet = false;
    DownloadGuard m_guard;
    qint64 m_received = 0;
    QFile *m_file = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_done = false;
    bool m_succeeded = false;
};

class FilesDownLoader : public QObject {
    Q_OBJECT
public:
    explicit FilesDownLoader(QObject *parent = nullptr);

    void setFiles(const QStringList &paths) { m_paths = paths; }
    void setUrls(const QStringList &urls) { m_urls = urls; }
    void start();
    void stop();

signals:
    void result(bool success);

public slots:
    void onResult(bool success, const QString &err);

private:
    QStringList m_paths;
    QStringList m_urls;
    QList<FileDownLoader *> m_loaders;
    int m_finished = 0;
    bool m_done = false;
};
