#pragma once
// Downloads one URL into one file with the command-line transfer program
// (run by absolute path), turning its progress meter into a percentage.
// https only, also after redirects; plain http only to a loopback address.

#include <QObject>
#include <QProcess>
#include <QStringList>

class CurlHttpDownLoader : public QObject {
    Q_OBJECT
public:
    explicit CurlHttpDownLoader(QObject *parent = nullptr);
    // Ends a running transfer (by its process id).
    ~CurlHttpDownLoader() override;

    void download(const QString &url, const QString &dstPath, bool resume);
    // The arguments download() would pass (without running anything).
    static QStringList arguments(const QString &url, const QString &dstPath, bool resume);
    // The program's absolute path; empty when it is not installed.
    static QString programPath();
    // The meter's fields when text is exactly one meter line, else empty.
    static QStringList meterFields(const QString &text);

signals:
    void progress(int value);
    void curlFinished(int code, QString dstPath);

public slots:
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onReadyReadStandardOutput();

private:
    QString m_url;
    QString m_dstPath;
    QProcess *m_process;
    QStringList m_lastFields;
};
