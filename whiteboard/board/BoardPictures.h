#pragma once
// Pictures the other party puts on the board: which addresses may be
// fetched, the local file name of a picture, and the download itself
// (asynchronous, bounded in time, size and picture dimensions). No Quick
// here: the board helper places the results.

#include "BoundedImage.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace BoardPictures {

constexpr int kTimeoutMs = 30000;
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
constexpr int kMaxSide = BoundedImage::kMaxSide;
constexpr int kMaxNameChars = 100;

// The origins ("https://host[:port]") pictures may come from: the setting
// [whiteboard] imageOrigins of setting.ini (a list or a comma-separated text).
QStringList configuredOrigins();

// True when `url` is https on one of `origins`; otherwise false with the
// reason in *why (for the log; the address itself is never logged whole).
bool addressAllowed(const QString &url, const QStringList &origins, QString *why = nullptr);

// "yyyyMMddHHmmss" of `when` followed by the last path segment of `url`,
// fully decoded and reduced to letters, digits, blank, ".", "-" and "_"
// (at most kMaxNameChars characters of it; "image" when nothing is left).
QString fileNameFor(const QString &url, const QDateTime &when);

// A path for `name` inside `folder` that does not exist yet ("name",
// "name (2)", ...), or empty when the folder is missing or the result would
// lie outside it once links are resolved.
QString uniquePathIn(const QString &folder, const QString &name);

// Decodes `bytes` as a picture after reading only its header first: empty
// when it is not a picture or is larger than kMaxSide on a side.
QImage decodeBounded(const QByteArray &bytes, QString *why = nullptr);

// How long a download may take in all (kTimeoutMs); tests shorten it.
void setTimeoutMs(int ms);

// The clock the file names use; tests replace it.
using Clock = QDateTime (*)();
void setClock(Clock clock);
QDateTime now();

// One picture download. Emits `finished` exactly once, on the thread it was
// made on, then deletes itself later. A refused address makes no request.
class Download : public QObject {
    Q_OBJECT
public:
    Download(QNetworkAccessManager *nam, const QString &url, const QStringList &origins, QObject *parent = nullptr);
    void start();
    void abort();

signals:
    // ok false: refused, failed, timed out, too large or not a picture.
    void finished(bool ok, const QImage &image, const QByteArray &bytes, const QString &why);

private:
    void fail(const QString &why);
    void onReadyRead();
    void onFinished();

    QNetworkAccessManager *m_nam;
    QString m_url;
    QStringList m_origins;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QByteArray m_bytes;
    bool m_done = false;
};

}  // namespace BoardPictures
