// Server configuration of the student program: the hosts and service
// addresses it starts with. Every address points at this service.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ServicePaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using zor::dev::DevService;
using zor::http::Request;
using zor::http::Response;

namespace {

constexpr char kConfigPath[] = "/vivadazive/api/course/init";

QJsonArray namedUrls(const DevService &service, std::initializer_list<std::pair<const char *, QString>> list)
{
    QJsonArray out;
    for (const auto &entry : list)
        out.append(QJsonObject{{"name", entry.first}, {"url", service.serviceUrl(entry.second)}});
    return out;
}

QJsonObject configReply(const DevService &service)
{
    namespace p = zor::dev::paths;
    const QString api = QStringLiteral("/vivadazive/api/");
    // The start page is plain HTTP on the loopback: the web view trusts only
    // the system's certificates, not this service's own.
    QString login = service.httpBase() + p::kStudentStart;
    if (service.options().autoEnter)
        login += QStringLiteral("?auto=5");
    QJsonArray h5 = namedUrls(service, {
        {"coursewareUrl", "/vivadazive/page/courseware"},
        {"useragreementUrl", "/vivadazive/page/agreement/user"},
        {"privacyagreementUrl", "/vivadazive/page/agreement/privacy"},
        {"videoPlayerUrl", "/vivadazive/page/player/video"},
        {"audioPlayerUrl", "/vivadazive/page/player/audio"},
        {"evaluationUrl", p::kClassEvaluation},
    });
    h5.prepend(QJsonObject{{"name", "loginUrl"}, {"url", login}});
    const QJsonArray rd = namedUrls(service, {
        {"startCourseUrl", api + "course/start"},
        {"endCourseUrl", api + "course/end"},
        {"courseInfoUrl", p::kEnterRoom},
        {"startSingleVideoUrl", p::kStartSingleRecord},
        {"endSingleVideoUrl", p::kStopSingleRecord},
        {"startMuxVideoUrl", api + "record/startMuxVideo"},
        {"endMuxVideoUrl", api + "record/endMuxVideo"},
        {"saveNoteImageUrl", api + "note/saveImage"},
        {"saveNoteImageNumUrl", api + "note/saveImageNum"},
        {"getCoursewareUrl", api + "courseware/get"},
        {"getCourseStateUrl", api + "course/state"},
        {"saveMaidianUrl", api + "track/maidian"},
        {"pauseOrContinueUrl", api + "course/pauseOrContinue"},
        {"getUploadConfigUrl", p::kUploadConfig},
        {"getOlMaidianUrl", p::kOlMaiDian},
        {"getDeviceScore", api + "device/score"},
        {"getThumbsUpList", p::kThumbsUpList},
        {"outRoomUrl", p::kOutRoom},
        {"classCardUrl", api + "learn/classCard"},
        {"lessonCountUrl", api + "learn/lessonCount"},
        {"lessonDateUrl", api + "learn/lessonDate"},
        {"replayEnterUrl", api + "replay/enter"},
        {"loginRequestUrl", p::kLoginToken},
    });
    const QJsonObject data{
        {"host", service.serviceUrl("/")},
        {"h5UrlList", h5},
        {"rdUrlList", rd},
        {"locktime_jw", "vivadazive/api/course/locktime"},
        {"by_code_jw", p::kClassCode},
    };
    return QJsonObject{{"errcode", 0}, {"errmsg", "ok"}, {"data", data}};
}

}  // namespace

ZOR_DEV_ROUTES(studentConfigRoutes)
{
    service.route("POST", kConfigPath, [&service](const Request &req) {
        const QJsonDocument doc = QJsonDocument::fromJson(req.body);
        if (!doc.isObject() || doc.object().value("type").toInt() != 1)
            return DevService::failure(400, 400, "expected {\"type\":1}");
        return Response::json(QJsonDocument(configReply(service)).toJson(QJsonDocument::Compact));
    });
}
