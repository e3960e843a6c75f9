#include "RecordDataManager.h"

#include "Context.h"
#include "NetworkHelper.h"
#include "SingleApp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

using zor::network::NetworkHelper;

RecordDataManager *RecordDataManager::instance()
{
    static RecordDataManager manager;
    return &manager;
}

QJsonObject RecordDataManager::reportBody()
{
    const ContextRecord &r = Context::instance()->data();
    auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance());
    return QJsonObject{
        {"course_id", r.planId},
        {"scene_id", 10001},
        {"token", app ? app->olToken() : QString()},
        {"user_id", r.studentId},
        {"video_type", 2},
    };
}

void RecordDataManager::sendRecordStatus(int status)
{
    auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance());
    QJsonObject body = reportBody();
    if (status == 1) {
        upLoadData(app ? app->startSingleRecordUrl() : QString(), body, QString::fromLatin1(kStartTag));
    } else {
        body.insert("sid", m_sid);
        upLoadData(app ? app->stopSingleRecordUrl() : QString(), body, QString::fromLatin1(kStopTag));
    }
}

void RecordDataManager::upLoadData(const QString &url, const QJsonObject &body, const QString &tag)
{
    m_lastTag = tag;
    // The body carries the lesson token: only to the service over https (or
    // the development service on this machine).
    if (url.isEmpty() || !NetworkHelper::isSecureServiceUrl(url)) {
        qWarning() << "RecordDataManager::upLoadData" << tag << "refused: no secure service address" << QUrl(url).host();
        return;
    }
    // The helper's tag names the report, so each reply is matched to its own
    // request rather than to whichever report went last.
    auto *helper = new NetworkHelper(this, tag);
    connect(helper, &NetworkHelper::httpFinished, this, &RecordDataManager::onUpLoadDataResult);
    qDebug() << "RecordDataManager::upLoadData" << tag << url;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-type", "application/json");
    helper->post(request, QJsonDocument(body).toJson(QJsonDocument::Indented), false, 5000);
}

void RecordDataManager::onUpLoadDataResult(bool stat, QJsonValue jsonValue, QString errMsg)
{
    auto *helper = qobject_cast<NetworkHelper *>(sender());
    const QString tag = helper ? helper->tag() : m_lastTag;
    qDebug() << "RecordDataManager::onUpLoadDataResult" << tag << stat << jsonValue << errMsg;
    if (helper)
        helper->deleteLater();
    const QJsonObject reply = jsonValue.toObject();
    const QJsonValue sid = reply.value("data").toObject().value("sid");
    if (tag == QLatin1String(kStartTag) && sid.isString()) {
        m_sid = sid.toString();
        qDebug() << "RecordDataManager record id" << m_sid;
    }
    if (!stat && reply.value("msg").isString())
        qDebug() << "RecordDataManager" << tag << "failed:" << reply.value("msg").toString();
}
