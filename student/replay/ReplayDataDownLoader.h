#pragma once
// Fetches a recording's board data files one at a time in list order with
// the transfer program, checks each against its MD5 and reports it. Each file
// is held to the size the reader accepts, the stall rule and a time limit
// while it is written; a file that fails in any way (its MD5 included) is
// removed, and the next file starts. A failed file is retried at most
// kMaxRetries times, after 3000, 6000, 9000 ms, then given up; a task without
// an MD5, with an address outside the service or without a data folder (a
// relative local path) is refused at once.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

class CurlHttpDownLoader;

namespace replay {

class ReplayDataDownLoader : public QObject {
    Q_OBJECT
public:
    enum State { Waiting = 0, Downloading = 1, Done = 2, Failed = 3 };
    struct DataResource {
        QString url;
        QString md5;       // lower-case hexadecimal
        int state = Waiting;
        QString localPath;
        int index = 0;
        int retries = 0;   // retries started so far
    };

    static constexpr int kMaxRetries = 3;
    // Wait before retry number `retry` (1-based): the base times `retry`.
    static int retryDelayMs(int retry);
    static void setRetryBaseMs(int ms);  // tests shorten the 3000 ms

    // The cache folder of downloaded data files (per user, created); empty
    // when the user's data folder is unavailable.
    static QString cacheFolder();
    // Local file of entry `index`: "<stamp>_<index>_<name>" in `folder`,
    // name being the url's last path segment reduced to letters, digits,
    // ".", "-" and "_" (never empty, no query text).
    static QString localPath(const QString &folder, const QString &stamp, int index, const QString &url);
    // Data files come only over https from a service host (or the loopback
    // development service).
    static bool acceptableUrl(const QString &url);

    explicit ReplayDataDownLoader(QObject *parent = nullptr);
    ~ReplayDataDownLoader() override;

    void addTasks(const QVector<DataResource> &tasks);
    void startNextTask();
    QVector<DataResource> tasks() const { return m_tasks; }

signals:
    void downloadDataResourse(replay::ReplayDataDownLoader::DataResource source);

private slots:
    void onCurlProgress(int done);
    void onCurlFinished(int code, QString dstPath);

private:
    void start(int i);
    bool refuse(DataResource &task);

    CurlHttpDownLoader *m_curl = nullptr;
    QVector<DataResource> m_tasks;
    bool m_running = false;
    QTimer m_retryTimer;
    int m_retryTask = -1;
};

}  // namespace replay

Q_DECLARE_METATYPE(replay::ReplayDataDownLoader::DataResource)
