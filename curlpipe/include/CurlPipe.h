#pragma once
// HTTP transfers over libcurl behind three Qt classes:
//   QCurlNetworkManager  process-wide libcurl set-up and the factory of replies
//   QCurlNetworkRequest  the description of one request (an implicitly shared value)
//   QCurlNetworkReply    one transfer, run by its own thread
//
// Usage: QCurlNetworkManager::initialize() once; per transfer build a request,
// call request(), connect the reply's finished(), start() the reply and read
// its results after finished(); delete the reply afterwards (deleteLater is
// fine). QCurlNetworkManager::cleanup() at the end.

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QJsonValue>
#include <QObject>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QtGlobal>

#if defined(CURLPIPE_LIBRARY)
#define CURLPIPE_EXPORT Q_DECL_EXPORT
#else
#define CURLPIPE_EXPORT Q_DECL_IMPORT
#endif

class QCurlNetworkReply;
class QCurlNetworkReplyData;
class QCurlNetworkManagerData;

// Everything a transfer needs to know about its request. Plain values only:
// a copy owns all of its buffers, so copies can live on different threads.
class CURLPIPE_EXPORT QCurlNetworkRequestData : public QSharedData {
public:
    QCurlNetworkRequestData();
    QCurlNetworkRequestData(const QCurlNetworkRequestData &other);
    virtual ~QCurlNetworkRequestData();

    QString method;                       // upper-cased; "GET" sends no body
    QUrl url;
    int timeout = 8000;                   // whole transfer, milliseconds; <= 0: no limit
    QString interfaceName = QStringLiteral("easy");  // "easy" or "multi"; informative only
    bool resolveEnabled = false;          // fixed host resolution (no setter yet)
    QString resolveAddress;
    QString resolvePort;
    QByteArray body;
    bool headersEnabled = true;
    QStringList headers;                  // complete lines: "Name: value"
    bool needCookie = false;
    QStringList cookies;                  // "name=value" texts, sent as one Cookie header
    qint64 maxBodySize = 0;               // reply bytes kept at most; 0: no limit
};

class CURLPIPE_EXPORT QCurlNetworkRequest {
public:
    enum Interface { EasyInterface = 0, MultiInterface = 1 };

    QCurlNetworkRequest();
    QCurlNetworkRequest(const QCurlNetworkRequest &other);
    QCurlNetworkRequest &operator=(const QCurlNetworkRequest &other);
    ~QCurlNetworkRequest();

    void setUrl(const QUrl &url);
    void setMethod(const QString &method);
    void setData(const QByteArray &body);
    void setTimeout(int milliseconds);
    // A reply body growing past this many bytes ends the transfer with
    // CURLE_WRITE_ERROR and a message naming the limit; 0 (default): no limit.
    void setMaxBodySize(qint64 bytes);
    void setInterface(Interface value);
    void setNeedCookie(bool need);
    bool needCookie();
    void addHeader(const QString &line);
    void addCookie(const QString &text);

    // A new reply (not started, no parent) on a copy of the current data:
    // later changes to this request do not reach it.
    QCurlNetworkReply *createReply();

private:
    // Non-const access detaches a shared copy first (copy-on-write).
    QSharedDataPointer<QCurlNetworkRequestData> d;
};

class CURLPIPE_EXPORT QCurlNetworkManager : public QObject {
    Q_OBJECT
public:
    explicit QCurlNetworkManager(QObject *parent = nullptr);
    ~QCurlNetworkManager() override;

    // libcurl's global set-up and tear-down. cleanup() first stops the
    // transfers still running (they end with finished() and an error code)
    // and waits for them; a transfer that will not stop leaves libcurl set up.
    static bool initialize();
    static void cleanup();

    // A new reply for the request, not started; null before initialize().
    QCurlNetworkReply *request(const QCurlNetworkRequest &request);

private:
    QCurlNetworkReply *createRequest(const QCurlNetworkRequest &request);
    QExplicitlySharedDataPointer<QCurlNetworkManagerData> d;
};

class CURLPIPE_EXPORT QCurlNetworkReply : public QThread {
    Q_OBJECT
public:
    explicit QCurlNetworkReply(QCurlNetworkRequestData &data);
    // A second thread object on the same results (copy-on-write).
    QCurlNetworkReply(const QCurlNetworkReply &other);
    // A reply still running is told to stop and waited for.
    ~QCurlNetworkReply() override;

    // Reads the response body from the current position: the first call
    // after finished() returns all of it, a second call nothing.
    QByteArray body();
    int errorCode();          // CURLcode; 0 on success
    QString errorMessage();   // libcurl's text for errorCode(), empty on success
    int httpCode();           // status of a completed transfer, 0 otherwise

    // Seven timings in seconds under "dnsLookUpTime", "tcpConnectTime",
    // "sslConnectTime", "preTransferTime", "startTransferTime", "totalTime",
    // "redirectTime"; false (value untouched) until a transfer has ended.
    bool getTimeAnalysis(QJsonValue &value);

    // Marks the reply as cancelled for its owner; a running transfer goes on
    // and still ends with finished().
    void cancelRequest();
    bool isCancel();

signals:
    // Emitted exactly once per run, from the reply's own thread.
    void finished();

protected:
    void run() override;

private:
    void detachData();
    QExplicitlySharedDataPointer<QCurlNetworkReplyData> d;
};
