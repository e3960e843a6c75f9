#pragma once
// Reading the reply of the server configuration request into the record.

#include <QJsonObject>

struct ContextData;

namespace ConfigReply {

// Fills host, the URL fields, urlArray and lockTimeUrl from a reply.
// Returns false, storing nothing, when the reply carries no "data" object or
// a non-zero "errcode": such a reply is a failed request, not an empty
// configuration.
bool apply(ContextData &record, const QJsonObject &reply);

}  // namespace ConfigReply
