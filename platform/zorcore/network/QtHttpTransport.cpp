#include "QtHttpTransport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

namespace zor::network {

namespace {
// One manager a thread, gone with its thread. The application thread's goes
// with the application object: a manager destroyed after it (with the
// statics, at exit) can crash in Qt's network internals.
struct ManagerHolder {
    QPointer<QNetworkAccessManager> manager;
    ~ManagerHolder() { delete manager.data(); }
};

QNetworkAccessManager *threadManager()
{
    static QThreadStorage<ManagerHolder> managers;
    ManagerHolder &holder = managers.localData();
    if (!holder.manager) {
        QCoreApplication *app = QCoreApplication::instance();
        const bool appThread = app && app->thread() == QThread::currentThread();
        holder.manager = new QNetworkAccessManager(appThread ? app : nullptr);
    }
    return holder.manager;
}
}  // namespace

void QtHttpTransport::post(QObject *context, const QNetworkRequest &request, const QByteArray &body,
                           int timeoutMs, std::function<void(const HttpResult &)> done)
{
    QNetworkReply *reply = threadManager()->post(request, body);
    // The reply dies with the requester: a destroyed helper gets no answer.
    reply->setParent(context);
    auto finished = std::make_shared<bool>(false);
    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    auto guardSize = [reply, tooLarge] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!*tooLarge && (announced > kMaxReplyBytes || reply->bytesAvailable() > kMaxReplyBytes)) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, guardSize);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, guardSize);

    QTimer *timer = nullptr;
    if (timeoutMs > 0) {
        timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        timer->start(timeoutMs);
    }

    QObject::connect(reply, &QNetworkReply::finished, context, [reply, finished, timedOut, tooLarge, done, timeoutMs] {
        if (*finished)
            return;
        *finished = true;
        HttpResult r;
        r.timedOut = *timedOut;
        r.httpCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!*tooLarge)
            r.body = reply->readAll();
        if (*tooLarge) {
            r.error = replyTooLargeError();
        } else if (r.timedOut) {
            r.error = QStringLiteral("request timed out after %1 ms").arg(timeoutMs);
        } else if (reply->error() != QNetworkReply::NoError && r.httpCode == 0) {
            r.error = reply->errorString();
        } else {
            r.transportOk = true;
            if (reply->error() != QNetworkReply::NoError)
                r.error = reply->errorString();
        }
        reply->deleteLater();
        done(r);
    });
}

}  // namespace zor::network
