#include "CurlHttpTransport.h"

#if __has_include("CurlPipe.h")
#include "CurlPipe.h"
#define ZOR_HAVE_CURLPIPE 1
#endif

#include <QDebug>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

namespace zor::network {

#ifdef ZOR_HAVE_CURLPIPE

namespace {
constexpr int kCurlTimedOut = 28;   // CURLE_OPERATION_TIMEDOUT

QMutex g_mutex;
bool g_curlReady = false;

class CurlHttpTransport : public HttpTransport {
public:
    QString name() const override { return QStringLiteral("curl"); }

    void post(QObject *context, const QNetworkRequest &request, const QByteArray &body, int timeoutMs,
              std::function<void(const HttpResult &)> done) override
    {
        QCurlNetworkRequest req;
        req.setUrl(request.url());
        req.setMethod(QStringLiteral("POST"));
        req.setData(body);
        req.setTimeout(timeoutMs > 0 ? timeoutMs : 0);
        req.setMaxBodySize(kMaxReplyBytes);
        // Every header, the Cookie line included, exactly as the Qt back end sends it.
        // libcurl drops a "Name: " line with nothing behind the colon, where Qt
        // sends the header empty; "Name;" is libcurl's form of an empty header.
        for (const QByteArray &name : request.rawHeaderList()) {
            const QByteArray value = request.rawHeader(name);
            req.addHeader(value.isEmpty() ? QString::fromLatin1(name + ';')
                                          : QString::fromLatin1(name + ": " + value));
        }
        // libcurl holds a body over 1 KiB back for a "100 Continue" that Qt
        // networking never asks for; send it at once as the Qt back end does.
        req.addHeader(QStringLiteral("Expect:"));

        QCurlNetworkReply *reply = m_manager.request(req);
        if (!reply) {
            QMetaObject::invokeMethod(context, [done] {
                HttpResult r;
                r.error = QStringLiteral("curl back end not initialised");
                done(r);
            }, Qt::QueuedConnection);
            return;
        }
        // Deleting the requester stops and waits for the transfer.
        reply->setParent(context);
        QObject::connect(reply, &QCurlNetworkReply::finished, context, [reply, done, timeoutMs] {
            HttpResult r;
            const int code = reply->errorCode();
            r.httpCode = reply->httpCode();
            r.body = reply->body();
            if (code == kCurlTimedOut) {
                r.timedOut = true;
                r.error = QStringLiteral("request timed out after %1 ms").arg(timeoutMs);
            } else if (code != 0) {
                r.error = reply->errorMessage();
                if (r.error.isEmpty())
                    r.error = QStringLiteral("transfer failed (%1)").arg(code);
            } else {
                r.transportOk = true;
            }
            reply->deleteLater();
            done(r);
        }, Qt::QueuedConnection);
        reply->start();
    }

private:
    QCurlNetworkManager m_manager;
};
}  // namespace

std::shared_ptr<HttpTransport> createCurlTransport()
{
    QMutexLocker lock(&g_mutex);
    if (!g_curlReady) {
        if (!QCurlNetworkManager::initialize()) {
            qWarning() << "[NetworkHelper] libcurl could not be set up";
            return nullptr;
        }
        g_curlReady = true;
    }
    return std::make_shared<CurlHttpTransport>();
}

void cleanupCurlTransport()
{
    QMutexLocker lock(&g_mutex);
    if (g_curlReady) {
        QCurlNetworkManager::cleanup();
        g_curlReady = false;
    }
}

#else

std::shared_ptr<HttpTransport> createCurlTransport() { return nullptr; }
void cleanupCurlTransport() {}

#endif

}  // namespace zor::network
