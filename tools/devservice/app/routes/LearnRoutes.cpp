// The student centre's services: a lesson's replay information with the
// recording's board data files, and the learning centre's lesson cards, day
// counts and lesson dates over a small calendar around today.
//
//   POST /vivadazive/api/replay/enter     {"bizId":5,"planId":...}
//   GET  /replay/data/<n>.dat             board data file n
//   POST /vivadazive/api/learn/classCard  {"stuId","date","num","direction"}
//   POST /vivadazive/api/learn/lessonCount {"stuId","startTime","endTime"}
//   POST /vivadazive/api/learn/lessonDate  {"startDate","endDate"}

#include "DevService.h"
#include "ReplayDataWriter.h"
#include "RouteRegistry.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using zor::dev::DevService;
using zor::dev::Lesson;
using zor::http::Request;
using zor::http::Response;

namespace {

// The recording's lesson clock starts here; it is 30 s long and shows page
// n during seconds 10(n-1) .. 10n.
constexpr qint64 kLessonStart = 1615789501000LL;
constexpr int kPages = 3;

// File 0: the page turns and the strokes of pages 1 and 2; file 1: page 3.
QList<QByteArray> buildDataFiles(const QByteArray &teacherId)
{
    replaydata::Writer files[2];
    const QByteArray cw = "cw1";
    for (int page = 1; page <= kPages; ++page)
        files[0].pageTurn(kLessonStart + (page - 1) * 10000 - 500, QString::fromLatin1(cw), QString::number(page));
    int id = 1;
    for (int page = 1; page <= kPages; ++page) {
        replaydata::Writer &w = files[page == 3 ? 1 : 0];
        const QByteArray pid = QByteArray::number(page);
        const qint64 base = kLessonStart + (page - 1) * 10000;
        // Each second of the page a short wave, lower down the board.
        for (int s = 1; s <= 8; ++s) {
            const int y = 80 + s * 70;
            const qint64 t = base + s * 1000;
            QVector<QPointF> pts;
            for (int k = 0; k <= 12; ++k)
                pts.append(QPointF(120 + k * 30, y + ((k % 2) ? -18 : 18)));
            w.packet(t, replaydata::penStroke(cw, pid, id, 0, {pts.first()}), teacherId, id);
            w.packet(t + 200, replaydata::penStroke(cw, pid, id, 1, pts.mid(1, 6)), teacherId, id);
            w.packet(t + 400, replaydata::penStroke(cw, pid, id, 2, pts.mid(7)), teacherId, id);
            ++id;
        }
        w.packet(base + 4500,
                 replaydata::shape(cw, pid, id++, GraphicsKind::Rect, {QPointF(560, 140), QPointF(860, 340)}),
                 teacherId, id);
        w.packet(base + 6500,
                 replaydata::shape(cw, pid, id++, GraphicsKind::Line, {QPointF(560, 420), QPointF(860, 620)}),
                 teacherId, id);
    }
    return {files[0].bytes(), files[1].bytes()};
}

const QList<QByteArray> &dataFiles(const DevService &service)
{
    static const QList<QByteArray> files = buildDataFiles(QByteArray::number(service.lesson().teacherId()));
    return files;
}

QJsonObject replayData(const DevService &service)
{
    QJsonArray files;
    const QList<QByteArray> &data = dataFiles(service);
    for (int i = 0; i < data.size(); ++i)
        files.append(QJsonObject{
            {"url", service.serviceUrl(QStringLiteral("/replay/data/%1.dat").arg(i))},
            {"md5", QString::fromLatin1(QCryptographicHash::hash(data.at(i), QCryptographicHash::Md5).toHex())}});
    const zor::dev::Lesson &lesson = service.lesson();
    return QJsonObject{
        {"configs", QJsonObject{{"videoFile", "replay-lesson.webm"},
                                {"videoPath", QJsonArray{service.serviceUrl("/replay/host1/"),
                                                         service.serviceUrl("/replay/host2/")}},
                                {"appId", "dev-app"},
                                {"appKey", "dev-app-key"}}},
        {"stuInfo", QJsonObject{{"psim", QJsonObject{{"psId", "dev-ps"}, {"psPwd", "dev-ps-pass"}}}}},
        {"planInfo", QJsonObject{{"id", lesson.planId()},
                                 {"name", "Lesson replay"},
                                 {"replay_size", 960},
                                 {"teacherId", QString::number(lesson.teacherId())}}},
        {"videoTime", QJsonArray{QJsonObject{{"startTime", kLessonStart}, {"endTime", kLessonStart + 30000}}}},
        {"replayData", files},
    };
}

// ---- the learning centre's calendar ----------------------------------------

struct CalLesson {
    int dayOffset;      // from today
    int hour, minute;
    int courseStatus;   // <= 3 live, 4 over
    int type;
    int rstatus;
    int showComment;
    bool answered;
};

const CalLesson kCalendar[] = {
    {-6, 18, 0, 4, 1, 4, 1, true},
    {-3, 19, 0, 4, 1, 4, 1, false},
    {-1, 18, 30, 4, 3, 2, 1, false},
    {0, 9, 0, 4, 1, 5, 0, false},
    {0, 19, 0, 2, 1, 1, 0, false},
    {0, 20, 30, 0, 2, 0, 0, false},
    {2, 18, 0, 0, 1, 0, 0, false},
    {5, 19, 0, 0, 1, 0, 0, false},
    {9, 18, 0, 0, 1, 0, 0, false},
};

QJsonObject cardOf(const DevService &service, const CalLesson &l, int n)
{
    const QDate day = QDate::currentDate().addDays(l.dayOffset);
    const QDateTime start(day, QTime(l.hour, l.minute));
    const QDateTime end = start.addSecs(45 * 60);
    const bool over = l.courseStatus == 4;
    return QJsonObject{
        {"day", day.toString("MM月dd日")},
        {"startTime", start.toString("HH:mm")},
        {"endTime", end.toString("HH:mm")},
        {"stime", start.toSecsSinceEpoch()},
        {"etime", end.toSecsSinceEpoch()},
        {"planId", service.lesson().planId() + n},
        {"quick", QJsonObject{{"show", "1"},
                              {"tips", over ? "课程已结束" : "课前请检查设备"},
                              {"tips1", over ? "可查看回放" : "提前10分钟进入教室"},
                              {"getInfoUrl", ""},
                              {"rstatus", QString::number(l.rstatus)},
                              {"buttonText", over ? "查看回放" : "进入教室"}}},
        {"course_type", 0},
        {"commodity_type", 1},
        {"course_status", l.courseStatus},
        {"show_comment", l.showComment},
        {"course_id", 300 + n},
        {"isGray", 0},
        {"answered_survey", l.answered},
        {"type", l.type},
        {"bgImg", service.serviceUrl("/vivadazive/static/card.png")},
        {"planName", QStringLiteral("第%1讲 分数的认识").arg(n + 1)},
        {"iconText", "数学"},
        {"courseName", "三年级数学提高班"},
        {"teachers", QJsonArray{QJsonObject{{"content", "王老师"},
                                            {"imgUrl", service.serviceUrl("/vivadazive/static/avatar.png")},
                                            {"type", "1"}}}},
    };
}

QDate dateOf(const QJsonObject &body, const char *key)
{
    return QDate::fromString(body.value(QLatin1String(key)).toString(), "yyyy-MM-dd");
}

Response ok(const QJsonObject &data)
{
    return Response::json(QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", data}})
                              .toJson(QJsonDocument::Compact));
}

}  // namespace

ZOR_DEV_ROUTES(learnRoutes)
{
    service.route("POST", "/vivadazive/api/replay/enter", [&service](const Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        if (body.value("bizId").toInt() != 5)
            return DevService::failure(200, 1, "bizId must be 5");
        return ok(replayData(service));
    });
    service.routePrefix("GET", "/replay/data/", [&service](const Request &req) {
        const QString name = req.path.section('/', -1);
        bool isNumber = false;
        const int n = name.section('.', 0, 0).toInt(&isNumber);
        const QList<QByteArray> &files = dataFiles(service);
        if (!isNumber || n < 0 || n >= files.size() || !name.endsWith(".dat"))
            return Response::text("no such data file", "text/plain", 404);
        return Response::bytes(files.at(n), "application/octet-stream", req.header("Range"));
    });
    service.route("POST", "/vivadazive/api/learn/classCard", [&service](const Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        const QDate date = dateOf(body, "date");
        const int num = qBound(1, body.value("num").toInt(8), 50);
        const int direction = body.value("direction").toInt(1);
        if (!date.isValid())
            return DevService::failure(200, 1, "date must be yyyy-MM-dd");
        QList<int> picked;
        const int count = int(sizeof kCalendar / sizeof kCalendar[0]);
        const QDate today = QDate::currentDate();
        if (direction == 2) {
            for (int i = count - 1; i >= 0 && picked.size() < num; --i)
                if (today.addDays(kCalendar[i].dayOffset) < date)
                    picked.prepend(i);
        } else {
            for (int i = 0; i < count && picked.size() < num; ++i)
                if (today.addDays(kCalendar[i].dayOffset) >= date)
                    picked.append(i);
        }
        QJsonArray list;
        for (int i : picked)
            list.append(cardOf(service, kCalendar[i], i));
        QJsonObject tasks{{"list", list}, {"position", 0}};
        if (!picked.isEmpty()) {
            tasks["startDay"] = today.addDays(kCalendar[picked.first()].dayOffset).toString("yyyy-MM-dd");
            tasks["endDay"] = today.addDays(kCalendar[picked.last()].dayOffset).toString("yyyy-MM-dd");
        }
        return ok(QJsonObject{{"tasks", tasks}});
    });
    service.route("POST", "/vivadazive/api/learn/lessonCount", [](const Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        const QDate start = dateOf(body, "startTime");
        const QDate end = dateOf(body, "endTime");
        if (!start.isValid() || !end.isValid() || start.daysTo(end) > 366)
            return DevService::failure(200, 1, "startTime and endTime must be yyyy-MM-dd, at most a year apart");
        QJsonObject list;
        for (const CalLesson &l : kCalendar) {
            const QDate d = QDate::currentDate().addDays(l.dayOffset);
            if (d >= start && d < end)
                list[d.toString("yyyy-MM-dd")] = list.value(d.toString("yyyy-MM-dd")).toInt() + 1;
        }
        return ok(QJsonObject{{"list", list}});
    });
    service.route("POST", "/vivadazive/api/learn/lessonDate", [](const Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        const QDate start = dateOf(body, "startDate");
        const QDate end = dateOf(body, "endDate");
        QJsonArray dates;
        for (const CalLesson &l : kCalendar) {
            const QDate d = QDate::currentDate().addDays(l.dayOffset);
            const QString text = d.toString("yyyy-MM-dd");
            if (d >= start && d <= end && !dates.contains(text))
                dates.append(text);
        }
        return ok(QJsonObject{{"liveDate", QJsonObject{{"date", dates}}}});
    });
}
