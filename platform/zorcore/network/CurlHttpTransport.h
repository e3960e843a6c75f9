#pragma once
// NetworkHelper's curl back end: each POST runs as a CurlPipe reply on its
// own thread; the result is handed to the requester's thread.

#include "HttpTransport.h"

#include <memory>

namespace zor::network {

class CurlHttpTransport : public HttpTransport {
public:
    // Null when libcurl cannot be set up; NetworkHelper then stays on Qt.
    static std::shared_ptr<HttpTransport> create();

    QString name() const override { return QStringLiteral("curl"); }
    void post(QObject *context, const QNetworkRequest &request, const QByteArray &body, int timeoutMs,
              std::function<void(const HttpResult &)> done) override;
};

}  // namespace zor::network
