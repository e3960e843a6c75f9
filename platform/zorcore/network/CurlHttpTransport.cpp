#include "CurlHttpTransport.h"

#include "CurlPipe.h"

#include <QDebug>

namespace zor::network {

namespace {
constexpr int kTimedOut = 28;  // CURLE_OPERATION_TIMEDOUT
}

std::shared_ptr<HttpTransport> CurlHttpTransport::create()
{
    // libcurl's global state lives for the rest of the process: replies of
    // abandoned requests may still be finishing at exit.
    if (!QCurlNetworkManager::initialize())
        return nullptr;
    return std::make_shared<CurlHttpTransport>();
}

void CurlHttpTransport::post(QObject *context, const QNetworkRequest &request, const QByteArray &body,
                             int timeoutMs, std::function<void(const HttpResult &)> done)
{
    QCurlNetworkRequest curlRequest;
    curlRequest.setUrl(request.url());
    curlRequest.setMethod(QStringLiteral("POST"));
    curlRequest.setData(body);
    curlRequest.setTimeout(timeoutMs > 0 ? timeoutMs : 0);
    for (const QByteArray &name : request.rawHeaderList()) {
        const QByteArray value = request.rawHeader(name);
        if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            curlRequest.setNeedCookie(true);
            curlRequest.addCookie(QString::fromLatin1(value));
        } else {
            curlRequest.addHeader(QString::fromLatin1(name + ": " + value));
        }
    }
    // libcurl would hold bodies over 1 KiB back for a "100 Continue" that
    // Qt networking never asks for; send them at once like Qt does.
    curlRequest.addHeader(QStringLiteral("Expect:"));

    QCurlNetworkManager manager;
    QCurlNetworkReply *reply = manager.request(curlRequest);
    if (!reply) {
        HttpResult failed;
        failed.error = QStringLiteral("curl back end not initialized");
        QMetaObject::invokeMethod(context, [done, failed] { done(failed); }, Qt::QueuedConnection);
        return;
    }

    // The results are taken on the reply's thread as soon as the transfer
    // ends; the requester gets them queued on its own thread, and not at all
    // when it is gone by then. The reply deletes itself either way.
    auto result = std::make_shared<HttpResult>();
    QObject::connect(reply, &QCurlNetworkReply::finished, reply, [reply, result, timeoutMs] {
        const int code = reply->errorCode();
        result->httpCode = reply->httpCode();
        result->body = reply->body();
        if (code == 0) {
            result->transportOk = true;
        } else if (code == kTimedOut) {
            result->timedOut = true;
            result->error = QStringLiteral("request timed out after %1 ms").arg(timeoutMs);
        } else {
            result->error = reply->errorMessage();
        }
    }, Qt::DirectConnection);
    QObject::connect(reply, &QCurlNetworkReply::finished, context, [result, done] { done(*result); },
                     Qt::QueuedConnection);
    QObject::connect(reply, &QCurlNetworkReply::finished, reply, &QObject::deleteLater, Qt::QueuedConnection);
    reply->start();
}

}  // namespace zor::network
