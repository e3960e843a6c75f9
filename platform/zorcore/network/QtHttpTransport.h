#pragma once
#include "HttpTransport.h"

namespace zor::network {

// POST over QNetworkAccessManager (one manager per thread).
class QtHttpTransport : public HttpTransport {
public:
    QString name() const override { return QStringLiteral("qt"); }
    void post(QObject *context, const QNetworkRequest &request, const QByteArray &body, int timeoutMs,
              std::function<void(const HttpResult &)> done) override;
};

}  // namespace zor::network
