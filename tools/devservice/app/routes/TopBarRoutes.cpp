// What the classroom's top bar and record reports ask: the log upload
// configuration and the upload itself (files kept under <state>/uploads/),
// the page-turn report, leaving the room, and the start and stop record
// reports (token in the body; a new sid per lesson run).

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

constexpr qint64 kMaxUploadBytes = 20 * 1024 * 1024;

Response reply(const QJsonObject &data)
{
    return Response::json(QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", data}})
                              .toJson(QJsonDocument::Compact));
}

QString lessonSid()
{
    static const QString sid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return sid;
}

}  // namespace

ZOR_DEV_ROUTES(topBarRoutes)
{
    namespace p = zor::dev::paths;
    service.route("POST", p::kUploadConfig, [&service](const Request &req) {
        if (!service.tokenMatches(QString::fromUtf8(req.header("token"))))
            return DevService::failure(401, 401, "token is invalid or has expired");
        return reply(QJsonObject{{"url", service.serviceUrl(p::kLogUpload)}, {"maxBytes", kMaxUploadBytes}});
    });
    service.route("POST", p::kLogUpload, [&service](const Request &req) {
        // Only a plain file name is kept; anything with a folder in it is refused.
        const QString name = req.query.queryItemValue("name", QUrl::FullyDecoded);
        const QString markId = req.query.queryItemValue("markId");
        if (name.isEmpty() || QFileInfo(name).fileName() != name || name.startsWith('.'))
            return DevService::failure(400, 400, "bad file name");
        if (req.body.size() > kMaxUploadBytes)
            return DevService::failure(413, 413, "file too large");
        const QString dir = service.options().stateDir + "/uploads/" + QString::number(markId.toLongLong());
        QDir().mkpath(dir);
        QSaveFile f(dir + "/" + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(req.body) != req.body.size() || !f.commit())
            return DevService::failure(500, 500, "cannot store the file");
        qInfo().noquote() << "[devservice] log upload" << name << req.body.size() << "bytes";
        return reply(QJsonObject{{"name", name}, {"size", req.body.size()}});
    });
    service.route("POST", p::kOlMaiDian, [&service](const Request &req) {
        if (!service.tokenMatches(QString::fromUtf8(req.header("token"))))
            return DevService::failure(401, 401, "token is invalid or has expired");
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        qInfo().noquote() << "[devservice] page-turn report" << body.value("content").toString() << "plan"
                          << body.value("markId").toString();
        return reply(QJsonObject{});
    });
    service.route("POST", p::kOutRoom, [&service](const Request &req) {
        const int planId = QJsonDocument::fromJson(req.body).object().value("planId").toInt();
        if (planId != service.lesson().planId())
            return DevService::failure(404, 404, "no such lesson");
        qInfo().noquote() << "[devservice] student left the room of plan" << planId;
        return reply(QJsonObject{});
    });
    auto record = [&service](bool start) {
        return [&service, start](const Request &req) {
            const QJsonObject body = QJsonDocument::fromJson(req.body).object();
            if (!service.tokenMatches(body.value("token").toString()))
                return DevService::failure(401, 401, "token is invalid or has expired");
            if (body.value("course_id").toString() != QString::number(service.lesson().planId()))
                return DevService::failure(404, 404, "no such lesson");
            if (!start && body.value("sid").toString() != lessonSid())
                return DevService::failure(404, 404, "no such record");
            qInfo().noquote() << "[devservice] record" << (start ? "start" : "stop");
            return reply(QJsonObject{{"sid", lessonSid()}});
        };
    };
    service.route("POST", p::kStartSingleRecord, record(true));
    service.route("POST", p::kStopSingleRecord, record(false));
}
