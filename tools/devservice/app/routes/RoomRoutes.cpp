// Room entry: the enter-room request the classroom sends right after start.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

static QJsonObject enterRoomReply(const DevService &service)
{
    const zor::dev::Lesson &lesson = service.lesson();
    const QJsonObject chat = lesson.chat();
    const QJsonObject rtc = lesson.rtc();
    qint64 now = lesson.values().value("nowTime").toVariant().toLongLong();
    if (now <= 0)
        now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject result{
        {"nowTime", now},
        {"appId", chat.value("appId")},
        {"appKey", chat.value("appKey")},
        {"configs", QJsonObject{{"stuIrcId", chat.value("stuIrcId")}, {"ircRooms", chat.value("ircRooms")}}},
        {"rtc", QJsonObject{
                    {"student", QJsonObject{{"uid", rtc.value("studentUid")},
                                            {"token", rtc.value("studentToken")},
                                            {"psId", chat.value("psId")},
                                            {"psPwd", chat.value("psPwd")}}},
                    {"teacher", QJsonObject{{"uid", rtc.value("teacherUid")}}},
                    {"virtualTeacher", QJsonObject{{"uid", rtc.value("virtualTeacherUid")}}},
                }},
    };
    const QJsonObject data{
        {"nowTime", QString::number(now)},
        {"urls", QJsonObject{{"initModuleUrl", service.serviceUrl(zor::dev::paths::kInitModule)},
                             {"generatePlaybackUrl", service.serviceUrl(zor::dev::paths::kGeneratePlayback)}}},
    };
    return QJsonObject{{"code", 0}, {"msg", "ok"}, {"result", result}, {"data", data}};
}

ZOR_DEV_ROUTES(roomRoutes)
{
    service.route("POST", zor::dev::paths::kEnterRoom, [&service](const Request &req) {
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(req.body, &pe);
        if (!doc.isObject())
            return DevService::failure(400, 400, "request body is not a JSON object");
        const QJsonObject body = doc.object();
        if (!service.tokenMatches(body.value("token").toString()))
            return DevService::failure(401, 401, "token is invalid or has expired");
        const zor::dev::Lesson &lesson = service.lesson();
        if (body.value("course_id").toInt() != lesson.planId()
            || body.value("student_id").toInt() != lesson.studentId()
            || body.value("teacher_id").toInt() != lesson.teacherId())
            return DevService::failure(404, 404, "no such lesson for this student");
        return Response::json(QJsonDocument(enterRoomReply(service)).toJson(QJsonDocument::Compact));
    });
}
