#include "WebBridge.h"

#include "SecretMask.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
// Page arguments can carry tokens: masked before they reach a log line.
QString masked(const QString &text) { return zor::log::maskSecretsInText(text); }
}  // namespace

WebBridge::WebBridge(QObject *parent) : QObject(parent) {}

void WebBridge::invokeMethod(const QString &method, const QString &arguments)
{
    emit invokeQtFunction(method, arguments);
}

void WebBridge::joinLiveRoom(const QString &param)
{
    qDebug().noquote() << Q_FUNC_INFO << masked(param);
    emit notifyJoinRoom(param, false);
}

void WebBridge::joinBackRoom(const QString &param)
{
    qDebug().noquote() << Q_FUNC_INFO << masked(param);
    emit notifyJoinRoom(param, true);
}

void WebBridge::setEvaluateInfo(const QString &param)
{
    qDebug().noquote() << Q_FUNC_INFO << masked(param);
    emit notifySetEvaluate(param);
}

void WebBridge::lookEvaluateInfo(const QString &param)
{
    qDebug().noquote() << Q_FUNC_INFO << masked(param);
    emit notifyLookEvaluate(param);
}

void WebBridge::CheckCourseware(const QString &param)
{
    qDebug().noquote() << Q_FUNC_INFO << "----------" << masked(param);
    emit notifyCheckCourseware(param);
}

void WebBridge::preparesLesson(const QString &param)
{
    qDebug().noquote() << Q_FUNC_INFO << "000" << masked(param);
    emit notifyPreparesLesson(param);
}

void WebBridge::CheckPapers(const QString &listpapers)
{
    qDebug().noquote() << Q_FUNC_INFO << masked(listpapers);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(listpapers.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qInfo() << "parse json error" << error.errorString();
        return;
    }
    if (doc.isNull() || doc.isEmpty()) {
        qInfo() << "parse json null or empty";
        return;
    }
    const QJsonArray array = doc.array();
    qInfo().noquote() << "oooo" << masked(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    QStringList urls;
    for (const QJsonValue &v : array) {
        const QString url = v.toObject().value(QLatin1String("resource_url")).toString();
        qInfo().noquote() << "resource_url...." << masked(url);
        urls << url;
    }
    qInfo().noquote() << Q_FUNC_INFO << "JsonObject: form h5....." << masked(urls.join(QLatin1Char(',')));
}

void WebBridge::testToH5(const QJsonArray &arry)
{
    const QString text = QString::fromUtf8(QJsonDocument(arry).toJson(QJsonDocument::Compact));
    qDebug().noquote() << Q_FUNC_INFO << "ppppp00000000000000" << masked(text);
    emit notifyMarkPaper(text);
}

void WebBridge::checkResportWeb() { emit notifyLookPapers(QString()); }

void WebBridge::courseWarePage(const QString &weburl)
{
    qDebug().noquote() << Q_FUNC_INFO << masked(weburl);
    emit notifyFutureList(weburl);
}
