#pragma once
// The log uploader's work: from its argument object {data, logName, logPath,
// markId} it collects the student log and the classroom's logs of the day and
// posts them one at a time to the address the upload configuration names.

#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

class QNetworkAccessManager;

namespace zor::upload {

struct UploadPlan {
    QString url;          // data.url
    qint64 maxBytes = 0;  // a file larger than this is not sent
    QString markId;
    QStringList files;    // absolute paths, in sending order
    QString error;        // non-empty: nothing can be sent
};

// Default cap when the configuration names none.
constexpr qint64 kDefaultMaxBytes = 20 * 1024 * 1024;

// Reads the argument object. The address must be https, or http(s) on this
// machine; logName is taken as a file name inside logPath; the classroom's
// logs are logPath/main/log_<yyyy_MM_dd>_*.txt of `today`.
UploadPlan makePlan(const QJsonObject &arg, const QDate &today);

class LogUploader : public QObject {
    Q_OBJECT
public:
    explicit LogUploader(UploadPlan plan, QObject *parent = nullptr);
    // Starts sending; finished(ok) follows once, ok only when every file was
    // accepted (a 2xx reply).
    void start();

signals:
    void finished(bool ok);

private:
    void sendNext();

    UploadPlan m_plan;
    int m_next = 0;
    bool m_allOk = true;
    QNetworkAccessManager *m_net = nullptr;
};

}  // namespace zor::upload
