#pragma once
// The back end that carries one POST of NetworkHelper. Qt networking is built
// in; the curl back end registers itself through NetworkHelper::setCurlTransport.

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace zor::network {

// Longest reply body either back end reads; a longer one fails the request
// and is read no further.
constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

inline QString replyTooLargeError()
{
    return QStringLiteral("reply larger than %1 bytes").arg(kMaxReplyBytes);
}

struct HttpResult {
    bool transportOk = false;   // a reply arrived (any HTTP status)
    bool timedOut = false;
    int httpCode = 0;
    QByteArray body;
    QString error;              // transport error text, empty when none
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual QString name() const = 0;
    // Starts the POST and returns at once. `done` is called exactly once, on
    // the thread of `context`, unless `context` is destroyed first (then the
    // transfer is abandoned and `done` is never called).
    virtual void post(QObject *context, const QNetworkRequest &request, const QByteArray &body,
                      int timeoutMs, std::function<void(const HttpResult &)> done) = 0;
};

}  // namespace zor::network
