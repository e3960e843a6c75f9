#pragma once
// Reading the reply of the server configuration request into the record.

#include <QJsonObject>

struct ContextData;

namespace ConfigReply {

// Fills host, the URL fields, urlArray and lockTimeUrl from a reply. The
// "rdUrlList" names "classCardUrl", "lessonCountUrl", "lessonDateUrl" (the
// learning centre's lesson data) and "replayEnterUrl" (a lesson's replay
// information) fill the fields of the same names.
// The native sign-in's loginRequestUrl (rdUrlList "loginRequestUrl") and
// classCodeUrl (host + "by_code_jw", "/api/live3/course/enter/by_code_jw"
// when the reply has none) likewise.
// Returns false, storing nothing, when the reply carries no "data" object or
// a non-zero "errcode": such a reply is a failed request, not an empty
// configuration.
bool apply(ContextData &record, const QJsonObject &reply);

}  // namespace ConfigReply
