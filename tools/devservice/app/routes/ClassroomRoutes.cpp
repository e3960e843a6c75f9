// What the classroom's main window asks at room entry: the newest client
// version (the update service's address, "dev" environment) and the lesson's
// praise count. Both answer from the lesson file: "clientVersion" {"version",
// "updateType"} and "praiseCount".

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"
#include "StudentUpdate.h"

#include <QJsonDocument>
#include <QJsonObject>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

Response errorcodeReply(int errorcode, const QString &msg)
{
    return Response::json(
        QJsonDocument(QJsonObject{{"errorcode", errorcode}, {"msg", msg}}).toJson(QJsonDocument::Compact));
}

Response dataReply(const QJsonObject &data)
{
    return Response::json(
        QJsonDocument(QJsonObject{{"errorcode", 0}, {"data", data}}).toJson(QJsonDocument::Compact));
}

}  // namespace

ZOR_DEV_ROUTES(classroomRoutes)
{
    service.route("GET", zor::dev::paths::kClientVersion, [&service](const Request &req) {
        if (zor::dev::isStudentVersionRequest(req))
            return zor::dev::studentVersionReply(service, req);
        const QJsonObject v = service.lesson().values().value("clientVersion").toObject();
        return dataReply(QJsonObject{{"version", v.value("version").toString(QStringLiteral("1.6.7.0"))},
                                     {"updateType", v.value("updateType").toInt(1)}});
    });
    service.route("POST", zor::dev::paths::kThumbsUpList, [&service](const Request &req) {
        if (!service.tokenMatches(QString::fromUtf8(req.header("token"))))
            return errorcodeReply(401, QStringLiteral("token is invalid or has expired"));
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        if (body.value("markId").toString() != QString::number(service.lesson().planId()))
            return errorcodeReply(404, QStringLiteral("no such lesson"));
        return dataReply(QJsonObject{{"count", service.lesson().values().value("praiseCount").toInt(0)}});
    });
}
