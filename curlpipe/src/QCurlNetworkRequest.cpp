#include "CurlPipe.h"

QCurlNetworkRequestData::QCurlNetworkRequestData() = default;
QCurlNetworkRequestData::QCurlNetworkRequestData(const QCurlNetworkRequestData &other) = default;
QCurlNetworkRequestData::~QCurlNetworkRequestData() = default;

QCurlNetworkRequest::QCurlNetworkRequest() : d(new QCurlNetworkRequestData) {}
QCurlNetworkRequest::QCurlNetworkRequest(const QCurlNetworkRequest &other) = default;
QCurlNetworkRequest &QCurlNetworkRequest::operator=(const QCurlNetworkRequest &other) = default;
QCurlNetworkRequest::~QCurlNetworkRequest() = default;

void QCurlNetworkRequest::setUrl(const QUrl &url) { d->url = url; }

void QCurlNetworkRequest::setMethod(const QString &method) { d->method = method.toUpper(); }

void QCurlNetworkRequest::setData(const QByteArray &body) { d->body = body; }

void QCurlNetworkRequest::setTimeout(int milliseconds) { d->timeout = milliseconds; }
void QCurlNetworkRequest::setMaxBodySize(qint64 bytes) { d->maxBodySize = qMax<qint64>(0, bytes); }

void QCurlNetworkRequest::setInterface(Interface value)
{
    d->interfaceName = value == MultiInterface ? QStringLiteral("multi") : QStringLiteral("easy");
}

void QCurlNetworkRequest::setNeedCookie(bool need) { d->needCookie = need; }

bool QCurlNetworkRequest::needCookie() { return d->needCookie; }

void QCurlNetworkRequest::addHeader(const QString &line) { d->headers.append(line); }

void QCurlNetworkRequest::addCookie(const QString &text) { d->cookies.append(text); }

QCurlNetworkReply *QCurlNetworkRequest::createReply()
{
    return new QCurlNetworkReply(*d);
}
