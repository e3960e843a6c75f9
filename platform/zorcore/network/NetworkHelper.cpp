#include "NetworkHelper.h"

#include <QHostAddress>

#include "CurlHttpTransport.h"
#include "HttpTransport.h"
#include "JsonGuard.h"
#include "QtHttpTransport.h"
#include "SecretMask.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <algorithm>

namespace zor::network {

namespace {

struct State {
    QMutex mutex;
    bool curlRequested = false;
    bool initialized = false;
    bool fallbackNoted = false;
    std::shared_ptr<HttpTransport> qt = std::make_shared<QtHttpTransport>();
    std::shared_ptr<HttpTransport> curl;
    bool curlOwned = false;   // made by initialize(), not registered from outside
    QByteArray cookies;
    QList<QPair<QByteArray, QByteArray>> headers;
    QStringList serviceHosts;   // lower case; empty: not yet known
};

State &state()
{
    static State s;
    return s;
}

std::shared_ptr<HttpTransport> transport()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.curlRequested && s.curl)
        return s.curl;
    if (s.curlRequested && !s.fallbackNoted) {
        // initialize() ran before the log file existed: say it once more here.
        s.fallbackNoted = true;
        qInfo() << "[NetworkHelper] curl back end not available; requests use Qt networking";
    }
    return s.qt;
}

// The development service and test servers are trusted through the CA bundle
// in the application folder, in addition to the system's authorities.
void addApplicationCaBundle()
{
    if (!QCoreApplication::instance())
        return;
    const QString path = QCoreApplication::applicationDirPath() + "/ca-bundle.crt";
    if (!QFile::exists(path))
        return;
    QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certs.isEmpty())
        certs = QSslCertificate::fromPath(path, QSsl::Der);
    if (certs.isEmpty())
        return;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> all = conf.caCertificates();
    all += certs;
    conf.setCaCertificates(all);
    QSslConfiguration::setDefaultConfiguration(conf);
    qInfo() << "[NetworkHelper] trusting" << certs.size() << "certificate(s) of" << path;
}

}  // namespace

NetworkHelper::NetworkHelper(QObject *parent, const QString &tag) : QObject(parent), m_tag(tag) {}

NetworkHelper::~NetworkHelper() = default;

void NetworkHelper::useCurlNetwork(bool useCurl)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.curlRequested = useCurl;
}

bool NetworkHelper::curlNetworkRequested()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.curlRequested;
}

void NetworkHelper::initialize()
{
    State &s = state();
    bool wantCurl = false;
    {
        QMutexLocker lock(&s.mutex);
        if (s.initialized)
            return;
        s.initialized = true;
        wantCurl = s.curlRequested && !s.curl;
    }
    if (wantCurl) {
        std::shared_ptr<HttpTransport> curl = createCurlTransport();
        QMutexLocker lock(&s.mutex);
        if (curl && !s.curl) {
            s.curl = std::move(curl);
            s.curlOwned = true;
        }
    }
    addApplicationCaBundle();
    bool fallback = false;
    {
        QMutexLocker lock(&s.mutex);
        fallback = s.curlRequested && !s.curl;
    }
    if (fallback)
        qWarning() << "[NetworkHelper] curl back end requested but not available; using Qt networking";
    else
        qInfo() << "[NetworkHelper] back end:" << activeBackend();
}

void NetworkHelper::cleanup()
{
    State &s = state();
    bool releaseCurl = false;
    {
        QMutexLocker lock(&s.mutex);
        s.initialized = false;
        if (s.curlOwned) {
            s.curl.reset();
            s.curlOwned = false;
            releaseCurl = true;
        }
    }
    if (releaseCurl)
        cleanupCurlTransport();
}

void NetworkHelper::setCurlTransport(std::shared_ptr<HttpTransport> t)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.curl = std::move(t);
    s.curlOwned = false;
}

QString NetworkHelper::activeBackend()
{
    return transport()->name();
}

void NetworkHelper::setCookies(const QByteArray &cookies)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.cookies = cookies;
}

QByteArray NetworkHelper::cookies()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.cookies;
}

void NetworkHelper::addRawHeader(const QByteArray &name, const QByteArray &value)
{
    if (name.isEmpty())
        return;
    State &s = state();
    QMutexLocker lock(&s.mutex);
    for (auto &h : s.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h = qMakePair(name, value);
            return;
        }
    }
    s.headers.append(qMakePair(name, value));
}

void NetworkHelper::clearRawHeaders()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.headers.clear();
}

void NetworkHelper::setServiceHosts(const QStringList &hosts)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.serviceHosts.clear();
    for (const QString &h : hosts)
        if (!h.isEmpty() && !s.serviceHosts.contains(h.toLower()))
            s.serviceHosts.append(h.toLower());
}

QStringList NetworkHelper::serviceHosts()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.serviceHosts;
}

bool NetworkHelper::isSecureServiceUrl(const QString &url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    const QString host = u.host().toLower();
    if (!u.isValid() || host.isEmpty())
        return false;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        const QHostAddress address(host);
        if (host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback()))
            return true;
    }
    return scheme == QLatin1String("https") && serviceHosts().contains(host);
}

void NetworkHelper::post(const QString &url, const QByteArray &body, bool logReply, int timeoutMs)
{
    post(QNetworkRequest(QUrl(url)), body, logReply, timeoutMs);
}

void NetworkHelper::post(const QNetworkRequest &request, const QByteArray &body, bool logReply, int timeoutMs)
{
    QNetworkRequest req(request);
    bool hasContentType = req.hasRawHeader("Content-Type");
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        const bool serviceHost =
            s.serviceHosts.isEmpty() || s.serviceHosts.contains(req.url().host().toLower());
        for (const auto &h : s.headers) {
            if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                req.setRawHeader("Content-Type", h.second);
                hasContentType = true;
            } else if (!zor::log::isSecretKey(QString::fromLatin1(h.first)) || serviceHost) {
                req.setRawHeader(h.first, h.second);
            }
        }
        // Credentials go with the request they were added for, and no other.
        s.headers.erase(std::remove_if(s.headers.begin(), s.headers.end(),
                                       [](const QPair<QByteArray, QByteArray> &h) {
                                           return zor::log::isSecretKey(QString::fromLatin1(h.first));
                                       }),
                        s.headers.end());
        if (!s.cookies.isEmpty() && serviceHost)
            req.setRawHeader("Cookie", s.cookies);
    }
    if (!hasContentType)
        req.setRawHeader("Content-Type", "application/json");

    const QString tag = m_tag;
    // Query strings may carry credentials too.
    const QString url = zor::log::maskSecretsInText(req.url().toString());
    qDebug().noquote() << "[NetworkHelper] post" << tag << url
                       << (m_bodyIsSecret ? QStringLiteral("<%1 bytes, not logged>").arg(body.size())
                                          : QString::fromUtf8(zor::log::maskSecretsInJson(body)));

    const QUrl target = req.url();
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || target.host().isEmpty()) {
        // Still one answer per post, but never from inside post(): callers
        // connect after creating the helper and may delete it in the slot.
        const QString err = QStringLiteral("invalid url: %1").arg(url);
        QMetaObject::invokeMethod(this, [this, err] { emit httpFinished(false, QJsonValue(), err); },
                                  Qt::QueuedConnection);
        return;
    }

    transport()->post(this, req, body, timeoutMs, [this, tag, url, logReply](const HttpResult &r) {
        QJsonParseError perr;
        const bool refused = zor::json::repeatsContainerKey(r.body);
        const QJsonDocument doc = refused ? QJsonDocument() : QJsonDocument::fromJson(r.body, &perr);
        const bool isJson = !refused && perr.error == QJsonParseError::NoError && !doc.isNull();
        QJsonValue data;
        if (isJson)
            data = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        // Qt's error texts name the URL; callers log and show them.
        QString error = zor::log::maskSecretsInText(r.error);
        bool ok = false;
        if (!r.transportOk) {
            if (error.isEmpty())
                error = QStringLiteral("no reply");
        } else if (r.httpCode < 200 || r.httpCode > 299) {
            if (error.isEmpty())
                error = QStringLiteral("HTTP status %1").arg(r.httpCode);
        } else if (!isJson) {
            error = refused ? QStringLiteral("reply refused: a key repeats over an object or array")
                            : QStringLiteral("reply is not JSON: %1").arg(perr.errorString());
        } else {
            ok = true;
        }
        if (logReply || !ok) {
            qDebug().noquote() << "[NetworkHelper] reply" << tag << url << "ok:" << ok << "code:" << r.httpCode
                               << "error:" << error
                               << QString::fromUtf8(zor::log::maskSecretsInJson(r.body).left(8192));
        }
        emit httpFinished(ok, data, error);
    });
}

}  // namespace zor::network
