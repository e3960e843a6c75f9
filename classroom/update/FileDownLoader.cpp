#include "FileDownLoader.h"

#include "Utils.h"

#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace {
std::function<qint64()> &clockFn()
{
    static QElapsedTimer started;
    static std::function<qint64()> f;
    if (!f) {
        started.start();
        f = [] { return started.elapsed(); };
    }
    return f;
}
qint64 now() { return clockFn()(); }
// What the network layer may hold of a reply before it is written out.
constexpr qint64 kReadBufferBytes = 1024 * 1024;
}  // namespace

void FileDownLoader::setClock(std::function<qint64()> clock)
{
    if (clock) {
        clockFn() = std::move(clock);
    } else {
        clockFn() = nullptr;
        clockFn();
    }
}

FileDownLoader::FileDownLoader(QObject *parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_stall(new QTimer(this))
{
    connect(m_stall, &QTimer::timeout, this, &FileDownLoader::onTimeout);
}

FileDownLoader::~FileDownLoader()
{
    stop();
    qInfo() << "FileDownLoader end.";
}

void FileDownLoader::setLimits(const DownloadLimits &limits)
{
    m_limits = limits;
    m_limitsSet = true;
}

void FileDownLoader::finish(bool success, const QString &err)
{
    if (m_done)
        return;
    m_done = true;
    m_succeeded = success;
    m_stall->stop();
    if (m_reply && !success) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_file) {
        m_file->close();
        if (!success)
            m_file->remove();
    }
    emit result(success, err);
}

void FileDownLoader::start()
{
    const QUrl url(m_url);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        finish(false, QStringLiteral("Network error! only https addresses are downloaded"));
        return;
    }
    m_file = new QFile(m_localPath, this);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString why = m_file->errorString();
        delete m_file;  // not ours to remove
        m_file = nullptr;
        finish(false, QStringLiteral("Write file error!\n") + why);
        return;
    }
    if (!m_limitsSet)
        m_limits = m_localPath.endsWith(QLatin1String(".sig")) ? DownloadLimits::manifest()
                                                                : DownloadLimits::atMost(DownloadLimits::kPackageMaxBytes);
    m_guard = DownloadGuard(m_limits);
    m_guard.start(now());
    m_received = 0;
    m_stall->start(m_guard.tickMs());
    qInfo().noquote() << "request url=" << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    QNetworkRequest request = Utils::buildHttpsRequest(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_nam->get(request);
    // The network layer stops reading when this much waits unwritten.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownLoader::onReplyFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &FileDownLoader::updateDataReadProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_done)
            appendAvailable();
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_done || !m_reply)
            return;
        bool known = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A reply without a length announces none, so a redirect's does not stay.
        if (m_guard.announced(known ? length : -1) != DownloadGuard::Going)
            finish(false, QStringLiteral("Network error! code 400"));
    });
}

bool FileDownLoader::appendAvailable()
{
    if (!m_reply || !m_file)
        return false;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return true;
    if (m_guard.check(m_received + chunk.size(), now()) == DownloadGuard::TooLarge) {
        finish(false, QStringLiteral("Network error! code 400"));
        return false;
    }
    if (m_file->write(chunk) != chunk.size() || !m_file->flush()) {
        finish(false, QStringLiteral("Write file error\n") + m_file->errorString());
        return false;
    }
    m_received += chunk.size();
    return true;
}

void FileDownLoader::updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    if (m_done || !appendAvailable())
        return;
    emit downloadProgress(bytesRead, totalBytes);
}

void FileDownLoader::onTimeout()
{
    if (m_done)
        return;
    // Only the clock decides here: arriving bytes never restart the window.
    const DownloadGuard::Verdict v = m_guard.check(m_received, now());
    if (v == DownloadGuard::TooLarge)
        finish(false, QStringLiteral("Network error! code 400"));
    else if (v != DownloadGuard::Going)
        finish(false, QStringLiteral("Network error!code 401"));
}

void FileDownLoader::onReplyFinished()
{
    if (m_done || !m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(false, QStringLiteral("Network timeout! code 402"));
        return;
    }
    if (!appendAvailable())
        return;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const qint64 size = m_file->size();
    if (length != 0 && size != 0 && length == size)
        finish(true, QString());
    else
        finish(false, QStringLiteral("Network error! code 400"));
}

void FileDownLoader::stop()
{
    m_stall->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_file) {
        m_file->close();
        // Stopped before it succeeded: what it fetched is partial.
        if (!m_succeeded)
            m_file->remove();
        m_file->deleteLater();
        m_file = nullptr;
    }
}

FilesDownLoader::FilesDownLoader(QObject *parent) : QObject(parent) {}

void FilesDownLoader::start()
{
    m_loaders.clear();
    m_finished = 0;
    m_done = false;
    if (m_paths.isEmpty() || m_paths.size() != m_urls.size()) {
        m_done = true;
        QMetaObject::invokeMethod(this, [this] { emit result(false); }, Qt::QueuedConnection);
        return;
    }
    // A loader may fail at once (an address or file refused): once the
    // result is given, no more are started.
    for (int i = 0; i < m_paths.size() && !m_done; ++i) {
        auto *loader = new FileDownLoader(this);
        loader->setLocalPath(m_paths.at(i));
        loader->setUrl(m_urls.at(i));
        connect(loader, &FileDownLoader::result, this, &FilesDownLoader::onResult);
        m_loaders.append(loader);
        loader->start();
    }
}

void FilesDownLoader::onResult(bool success, const QString &err)
{
    Q_UNUSED(err)
    if (m_done)
        return;
    if (success) {
        if (++m_finished == m_paths.size()) {
            m_done = true;
            emit result(true);
        }
        return;
    }
    m_done = true;
    stop();
    emit result(false);
}

void FilesDownLoader::stop()
{
    for (FileDownLoader *loader : m_loaders) {
        loader->disconnect(this);
        loader->stop();
    }
}
