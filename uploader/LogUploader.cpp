#include "LogUploader.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace zor::upload {

namespace {

bool acceptableAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (!url.isValid() || host.isEmpty())
        return false;
    if (scheme == QLatin1String("https"))
        return true;
    const QHostAddress address(host);
    return scheme == QLatin1String("http")
           && (host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback()));
}

}  // namespace

UploadPlan makePlan(const QJsonObject &arg, const QDate &today)
{
    UploadPlan plan;
    const QJsonObject data = arg.value("data").toObject();
    plan.url = data.value("url").toString();
    plan.maxBytes = data.value("maxBytes").toVariant().toLongLong();
    if (plan.maxBytes <= 0)
        plan.maxBytes = kDefaultMaxBytes;
    const QJsonValue mark = arg.value("markId");
    plan.markId = mark.isDouble() ? QString::number(qint64(mark.toDouble())) : mark.toString();
    if (!acceptableAddress(QUrl(plan.url))) {
        plan.error = QStringLiteral("no acceptable upload address");
        return plan;
    }
    const QString logPath = arg.value("logPath").toString();
    if (logPath.isEmpty()) {
        plan.error = QStringLiteral("no log folder");
        return plan;
    }
    const QDir dir(logPath);
    const QString logName = QFileInfo(arg.value("logName").toString()).fileName();
    if (!logName.isEmpty() && dir.exists(logName))
        plan.files << dir.absoluteFilePath(logName);
    const QDir classroom(dir.absoluteFilePath(QStringLiteral("main")));
    const QString pattern = QStringLiteral("log_%1_*.txt").arg(today.toString(QStringLiteral("yyyy_MM_dd")));
    for (const QString &name : classroom.entryList({pattern}, QDir::Files, QDir::Name))
        plan.files << classroom.absoluteFilePath(name);
    if (plan.files.isEmpty())
        plan.error = QStringLiteral("no log file to send");
    return plan;
}

LogUploader::LogUploader(UploadPlan plan, QObject *parent)
    : QObject(parent), m_plan(std::move(plan)), m_net(new QNetworkAccessManager(this))
{
}

void LogUploader::start()
{
    if (!m_plan.error.isEmpty()) {
        qWarning().noquote() << "[uploader]" << m_plan.error;
        QMetaObject::invokeMethod(this, [this] { emit finished(false); }, Qt::QueuedConnection);
        return;
    }
    sendNext();
}

void LogUploader::sendNext()
{
    if (m_next >= m_plan.files.size()) {
        emit finished(m_allOk);
        return;
    }
    const QString path = m_plan.files.at(m_next++);
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (file.size() > m_plan.maxBytes || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[uploader]" << name << "not sent:"
                             << (file.size() > m_plan.maxBytes ? QStringLiteral("larger than the cap")
                                                               : file.errorString());
        m_allOk = false;
        QMetaObject::invokeMethod(this, &LogUploader::sendNext, Qt::QueuedConnection);
        return;
    }
    QUrl url(m_plan.url);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("name"), name);
    query.addQueryItem(QStringLiteral("markId"), m_plan.markId);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setTransferTimeout(60000);
    QNetworkReply *reply = m_net->post(request, file.readAll());
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        qInfo().noquote() << "[uploader]" << name << (ok ? "accepted" : "refused") << status;
        if (!ok)
            m_allOk = false;
        sendNext();
    });
}

}  // namespace zor::upload
