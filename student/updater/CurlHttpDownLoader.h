#pragma once
// Downloads one URL into one file with the command-line transfer program
// (run by absolute path), turning its progress meter into a percentage.
// https only, also after redirects; plain http only to a loopback address.
//
// The program hands the body over a pipe and this class writes the file, so
// every byte is counted against the download's limits (DownloadGuard): more
// than the bound, a stall, the floor rate or the overall time limit ends the
// transfer, and a download that fails in any way leaves no file behind.

#include "DownloadGuard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

class CurlHttpDownLoader : public QObject {
    Q_OBJECT
public:
    explicit CurlHttpDownLoader(QObject *parent = nullptr);
    // Ends a running transfer (by its process id) and removes its file.
    ~CurlHttpDownLoader() override;

    // The limits of the following downloads; a set maximum
    // (DownloadLimits::kPackageMaxBytes) until told otherwise.
    void setLimits(const DownloadLimits &limits) { m_limits = limits; }
    const DownloadLimits &limits() const { return m_limits; }

    void download(const QString &url, const QString &dstPath, bool resume);
    // Why the last download failed; empty after a success.
    QString failure() const { return m_failure; }
    // The arguments download() would pass (without running anything); the
    // body goes to standard output.
    static QStringList arguments(const QString &url, const QString &dstPath, bool resume,
                                 qint64 maxBytes = DownloadLimits::kPackageMaxBytes);
    // The program's absolute path; empty when it is not installed.
    static QString programPath();
    // The meter's fields when text is exactly one meter line, else empty.
    static QStringList meterFields(const QString &text);
    // The Content-Length of one response header line, else -1.
    static qint64 announcedLength(const QByteArray &headerLine);

signals:
    void progress(int value);
    void curlFinished(int code, QString dstPath);

public slots:
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onReadyReadStandardOutput();

private:
    void onMeter();
    void onTick();
    void writeBody();
    // Ends the transfer as failed: stops the program, removes the file.
    void fail(const QString &why);
    void killProgram();

    QString m_url;
    QString m_dstPath;
    QProcess *m_process;
    QStringList m_lastFields;
    QByteArray m_stderr;   // standard error not yet taken apart
    DownloadLimits m_limits = DownloadLimits::atMost(DownloadLimits::kPackageMaxBytes);
    DownloadGuard m_guard;
    QFile m_file;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_received = 0;
    bool m_active = false;
    QString m_failure;
};
