#include "ConfigReply.h"

#include "ContextData.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>
#include <utility>

namespace {

using Field = QString ContextData::*;
using NamedField = std::pair<const char *, Field>;

const NamedField kH5Names[] = {
    {"loginUrl", &ContextData::loginUrl},
    {"coursewareUrl", &ContextData::coursewareUrl},
    {"useragreementUrl", &ContextData::useragreementUrl},
    {"privacyagreementUrl", &ContextData::privacyagreementUrl},
    {"videoPlayerUrl", &ContextData::videoPlayerUrl},
    {"audioPlayerUrl", &ContextData::audioPlayerUrl},
    {"evaluationUrl", &ContextData::evaluationUrl},
};

const NamedField kRdNames[] = {
    {"startCourseUrl", &ContextData::startCourseUrl},
    {"endCourseUrl", &ContextData::endCourseUrl},
    {"courseInfoUrl", &ContextData::courseInfoUrl},
    {"startSingleVideoUrl", &ContextData::startSingleVideoUrl},
    {"endSingleVideoUrl", &ContextData::endSingleVideoUrl},
    {"startMuxVideoUrl", &ContextData::startMuxVideoUrl},
    {"endMuxVideoUrl", &ContextData::endMuxVideoUrl},
    {"saveNoteImageUrl", &ContextData::saveNoteImageUrl},
    {"saveNoteImageNumUrl", &ContextData::saveNoteImageNumUrl},
    {"getCoursewareUrl", &ContextData::getCoursewareUrl},
    {"getCourseStateUrl", &ContextData::getCourseStateUrl},
    {"saveMaidianUrl", &ContextData::saveMaidianUrl},
    {"pauseOrContinueUrl", &ContextData::pauseOrContinueUrl},
    {"getUploadConfigUrl", &ContextData::getUploadConfigUrl},
    {"getOlMaidianUrl", &ContextData::getOlMaidianUrl},
    {"getDeviceScore", &ContextData::getDeviceScore},
    // The learning centre and the student-centre window's replays.
    {"classCardUrl", &ContextData::classCardUrl},
    {"lessonCountUrl", &ContextData::lessonCountUrl},
    {"lessonDateUrl", &ContextData::lessonDateUrl},
    {"replayEnterUrl", &ContextData::replayEnterUrl},
};

// Every named field gets the url of the last element with its name, or an
// empty text when no element names it.
template <size_t N>
void fillFrom(ContextData &record, const QJsonArray &list, const NamedField (&names)[N])
{
    for (const NamedField &nf : names)
        record.*nf.second = QString();
    for (const QJsonValue &v : list) {
        const QJsonObject element = v.toObject();
        const QString name = element.value(QLatin1String("name")).toString();
        for (const NamedField &nf : names) {
            if (name == QLatin1String(nf.first)) {
                record.*nf.second = element.value(QLatin1String("url")).toString();
                break;
            }
        }
    }
}

// host and a path joined with exactly one "/" between them.
QString joinHostPath(const QString &host, const QString &path)
{
    if (host.isEmpty())
        return QString();
    if (host.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
        return host + path.mid(1);
    if (!host.endsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('/')))
        return host + QLatin1Char('/') + path;
    return host + path;
}

}  // namespace

namespace ConfigReply {

bool apply(ContextData &record, const QJsonObject &reply)
{
    const QJsonValue errcode = reply.value(QLatin1String("errcode"));
    if (!errcode.isUndefined() && !errcode.isNull() && errcode.toVariant().toInt() != 0)
        return false;
    const QJsonValue dataValue = reply.value(QLatin1String("data"));
    if (!dataValue.isObject())
        return false;

    const QJsonObject data = dataValue.toObject();
    record.host = data.value(QLatin1String("host")).toString();
    fillFrom(record, data.value(QLatin1String("h5UrlList")).toArray(), kH5Names);
    const QJsonArray rdList = data.value(QLatin1String("rdUrlList")).toArray();
    fillFrom(record, rdList, kRdNames);
    record.urlArray = rdList;
    qInfo().noquote() << "strSaveNoteImageUrl" << record.saveNoteImageUrl;
    // The native sign-in's token request and the class-code request.
    record.loginRequestUrl.clear();
    for (const QJsonValue &v : rdList) {
        const QJsonObject element = v.toObject();
        if (element.value(QLatin1String("name")).toString() == QLatin1String("loginRequestUrl"))
            record.loginRequestUrl = element.value(QLatin1String("url")).toString();
    }
    const QString byCode = data.value(QLatin1String("by_code_jw")).toString();
    record.classCodeUrl = joinHostPath(record.host, byCode.isEmpty() ? QStringLiteral("/api/live3/course/enter/by_code_jw") : byCode);
    if (data.contains(QLatin1String("locktime_jw")))
        record.lockTimeUrl = record.host + data.value(QLatin1String("locktime_jw")).toString();
    return true;
}

}  // namespace ConfigReply
