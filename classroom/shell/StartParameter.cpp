#include "StartParameter.h"

#include "Context.h"
#include "DataCenter.h"
#include "SecretMask.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QVariant>

namespace startparam {

QString textAny(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return v.toVariant().toString();
    return QString();
}

QString string(const QJsonValue &v) { return v.isString() ? v.toString() : QString(); }

int intAny(const QJsonValue &v)
{
    if (v.isDouble() || v.isString())
        return v.toVariant().toInt();
    return 0;
}

int intNumber(const QJsonValue &v) { return v.isDouble() ? v.toVariant().toInt() : 0; }

qint64 int64Any(const QJsonValue &v)
{
    if (v.isDouble() || v.isString())
        return v.toVariant().toLongLong();
    return 0;
}

int stringAsInt(const QJsonValue &v) { return v.isString() ? v.toString().toInt(nullptr, 10) : 0; }

bool loadBytes(const QStringList &realArguments, const QString &dataJsonPath, QByteArray *out, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString tooLarge = QStringLiteral("start parameter larger than %1 bytes").arg(kMaxBytes);
    if (realArguments.size() == 1) {
        if (realArguments.first().size() > kMaxBytes)  // UTF-16 units: never more than the UTF-8 bytes
            return fail(tooLarge);
        *out = realArguments.first().toUtf8();
        if (out->size() > kMaxBytes) {
            out->clear();
            return fail(tooLarge);
        }
        return true;
    }
    QFile file(dataJsonPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("could not open %1: %2").arg(dataJsonPath, file.errorString()));
    // Read one byte past the limit, no more, to tell a full file from a larger one.
    *out = file.read(kMaxBytes + 1);
    if (out->size() > kMaxBytes) {
        out->clear();
        return fail(tooLarge);
    }
    return true;
}

QString describeNonObject(const QByteArray &bytes)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject())
        return QString();
    const QString why = err.error != QJsonParseError::NoError
                            ? QStringLiteral("%1 at offset %2").arg(err.errorString()).arg(err.offset)
                            : QStringLiteral("not an object");
    return QStringLiteral("start parameter is not a JSON object (%1; %2 bytes)").arg(why).arg(bytes.size());
}

QJsonObject parseObject(const QByteArray &bytes) { return QJsonDocument::fromJson(bytes).object(); }

QByteArray masked(const QByteArray &bytes) { return zor::log::maskSecretsInJson(bytes); }

}  // namespace startparam

using namespace startparam;

StartParameter StartParameter::read(const QJsonObject &p, ContextRecord &record)
{
    StartParameter s;
    record.teacherId = textAny(p.value("teacherZbyId"));
    record.type = intAny(p.value("type"));
    record.type2 = intAny(p.value("type"));
    record.teacherName = textAny(p.value("teacherName"));
    record.studentId = textAny(p.value("zbyStudentId"));
    record.sex = textAny(p.value("sex"));
    record.userName = string(p.value("userName"));
    record.nickName = string(p.value("nickName"));
    record.name = string(p.value("name"));
    record.englishName = string(p.value("englishName"));
    record.avatar = string(p.value("avatar"));
    record.version = string(p.value("version"));
    record.planId = textAny(p.value("planId"));
    record.mode = intAny(p.value("mode"));
    record.stime = int64Any(p.value("stime"));
    record.subjectIds = string(p.value("subjectIds"));
    record.gradeIds = string(p.value("gradeIds"));
    record.courseName = string(p.value("name"));
    record.subjectName = string(p.value("subjectName"));
    record.gradeName = string(p.value("gradeName"));
    record.title = string(p.value("title"));

    s.startSingleRecord = string(p.value("startSingleRecord"));
    s.stopSingleRecord = string(p.value("stopSingleRecord"));
    s.olMaiDianUrl = string(p.value("strOlMaiDianUrl"));
    for (const QJsonValue &item : p.value("urlArray").toArray()) {
        const QJsonObject entry = item.toObject();
        if (string(entry.value("name")) == QLatin1String("getThumbsUpList"))
            s.thumbsUpListUrl = string(entry.value("url"));
        else if (string(entry.value("name")) == QLatin1String("outRoomUrl"))
            s.outRoomUrl = string(entry.value("url"));
    }
    s.olToken = string(p.value("oltoken"));
    s.token = string(p.value("token"));
    s.version = string(p.value("version"));
    s.host = string(p.value("host"));
    s.userId = string(p.value("userId"));
    s.uid = string(p.value("uid"));
    s.coursewareType = intAny(p.value("courseware_type"));
    if (s.coursewareType == 0)
        s.coursewareType = 1;
    s.classEvaluationUrl = string(p.value("classEvaluationUrl"));
    s.evaluationOpen = intNumber(p.value("evaluationOpen"));
    s.ipcName = string(p.value("ipcName"));

    s.planId = intAny(p.value("planId"));
    s.enterRoomRequest = QJsonObject{
        {"teacher_id", stringAsInt(p.value("teacherZbyId"))},
        {"student_id", stringAsInt(p.value("zbyStudentId"))},
        {"scene_id", 10001},
        {"course_id", s.planId},
        {"token", s.olToken},
        {"enterRoomUrl", string(p.value("enterRoomUrl"))},
    };
    s.uploadConfigUrl = string(p.value("strGetUploadConfigUrl"));
    s.logPath = string(p.value("strLogPath"));
    record.token = s.token;

    QStringList urls{s.enterRoomRequest.value("enterRoomUrl").toString(), s.startSingleRecord, s.stopSingleRecord,
                     s.olMaiDianUrl, s.classEvaluationUrl, s.uploadConfigUrl};
    for (const QJsonValue &item : p.value("urlArray").toArray())
        urls << string(item.toObject().value("url"));
    for (const QString &url : urls) {
        const QString host = QUrl(url).host().toLower();
        if (!host.isEmpty() && !s.serviceHosts.contains(host))
            s.serviceHosts << host;
    }
    const QString host = QUrl::fromUserInput(s.host).host().toLower();
    if (!s.host.isEmpty() && !host.isEmpty() && !s.serviceHosts.contains(host))
        s.serviceHosts << host;
    return s;
}

void StartParameter::storeIn(DataCenter *center) const
{
    center->setCoursewareType(coursewareType);
    center->setToken(token);
    center->setUid(uid);
    center->setClassEvaluationUrl(classEvaluationUrl);
    center->setEvaluationOpen(evaluationOpen);
    center->setUploadConfigUrl(uploadConfigUrl);
    center->setLogPath(logPath);
    center->setPlanId(planId);
}
