#include "BoardPictures.h"

#include "BoardLog.h"
#include "Utils.h"
#include "VkOriginAllowList.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace BoardPictures {

namespace {
QDateTime systemNow() { return QDateTime::currentDateTime(); }
Clock g_clock = &systemNow;
int g_timeoutMs = kTimeoutMs;
}  // namespace

void setTimeoutMs(int ms) { g_timeoutMs = ms > 0 ? ms : kTimeoutMs; }

void setClock(Clock clock) { g_clock = clock ? clock : &systemNow; }
QDateTime now() { return g_clock(); }

QStringList configuredOrigins()
{
    const QVariant v = Utils::readSetting(QStringLiteral("whiteboard"), QStringLiteral("imageOrigins"));
    const QStringList raw = v.type() == QVariant::StringList ? v.toStringList()
                                                             : v.toString().split(QLatin1Char(','));
    QStringList out;
    for (const QString &item : raw) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool addressAllowed(const QString &url, const QStringList &origins, QString *why)
{
    auto refuse = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.isRelative())
        return refuse("not an address");
    if (u.scheme() != QLatin1String("https"))
        return refuse("not https");
    if (u.host().isEmpty() || !u.userInfo().isEmpty())
        return refuse("no plain host");
    VkOriginAllowList list;
    for (const QString &o : origins)
        list.addOrigin(o);
    if (!list.allows(u))
        return refuse("host not among the picture origins");
    return true;
}

QString fileNameFor(const QString &url, const QDateTime &when)
{
    // The last segment of the path as sent, then decoded completely.
    const QUrl u(url);
    QString segment = u.path(QUrl::FullyEncoded);
    segment = segment.mid(segment.lastIndexOf(QLatin1Char('/')) + 1);
    QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
    for (int i = 0; i < 4 && decoded.contains(QLatin1Char('%')); ++i) {
        const QString again = QUrl::fromPercentEncoding(decoded.toUtf8());
        if (again == decoded)
            break;
        decoded = again;
    }
    QString kept;
    for (const QChar c : decoded) {
        if (kept.size() >= kMaxNameChars)
            break;
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('_'))
            kept.append(c);
    }
    // Only dots would name the folder or its parent.
    if (kept.trimmed().isEmpty() || kept.count(QLatin1Char('.')) == kept.size())
        kept = QStringLiteral("image");
    return when.toString(QStringLiteral("yyyyMMddHHmmss")) + kept;
}

QString uniquePathIn(const QString &folder, const QString &name)
{
    const QFileInfo dirInfo(folder);
    if (!dirInfo.isDir())
        return QString();
    const QString root = dirInfo.canonicalFilePath();
    const QFileInfo nameInfo(name);
    const QString base = nameInfo.completeBaseName();
    const QString suffix = nameInfo.suffix();
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(root + QLatin1Char('/') + candidate) || QFileInfo(root + QLatin1Char('/') + candidate).isSymLink(); ++n) {
        if (n > 10000)
            return QString();
        candidate = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(n)
                                     : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
    }
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + candidate);
    if (QFileInfo(path).absolutePath() != root)
        return QString();
    return path;
}

QImage decodeBounded(const QByteArray &bytes, QString *why) { return BoundedImage::fromData(bytes, why); }

Download::Download(QNetworkAccessManager *nam, const QString &url, const QStringList &origins, QObject *parent)
    : QObject(parent), m_nam(nam), m_url(url), m_origins(origins)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(g_timeoutMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
}

void Download::start()
{
    QString why;
    if (!addressAllowed(m_url, m_origins, &why)) {
        // Reported from the event loop, like every other end.
        QTimer::singleShot(0, this, [this, why] { fail(QStringLiteral("refused: ") + why); });
        return;
    }
    QNetworkRequest request{QUrl(m_url, QUrl::StrictMode)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_nam->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_reply)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxBytes)
            fail(QStringLiteral("announced %1 bytes").arg(length.toLongLong()));
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &Download::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &Download::onFinished);
    m_timer.start();
}

void Download::abort() { fail(QStringLiteral("aborted")); }

void Download::onReadyRead()
{
    if (!m_reply || m_done)
        return;
    m_bytes += m_reply->readAll();
    if (m_bytes.size() > kMaxBytes)
        fail(QStringLiteral("more than %1 bytes").arg(kMaxBytes));
}

void Download::onFinished()
{
    if (m_done || !m_reply)
        return;
    m_bytes += m_reply->readAll();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("request failed: %1 (HTTP %2)").arg(m_reply->errorString()).arg(status));
        return;
    }
    if (status != 200) {
        fail(QStringLiteral("HTTP %1").arg(status));
        return;
    }
    if (m_bytes.size() > kMaxBytes) {
        fail(QStringLiteral("more than %1 bytes").arg(kMaxBytes));
        return;
    }
    QString why;
    const QImage image = decodeBounded(m_bytes, &why);
    if (image.isNull()) {
        fail(why);
        return;
    }
    m_done = true;
    m_timer.stop();
    m_reply->deleteLater();
    emit finished(true, image, m_bytes, QString());
    deleteLater();
}

void Download::fail(const QString &why)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_bytes.clear();
    emit finished(false, QImage(), QByteArray(), why);
    deleteLater();
}

}  // namespace BoardPictures
