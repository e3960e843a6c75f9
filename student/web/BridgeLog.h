#pragma once
// One log line's worth of a bridge text: which plug-in or event, its type and
// callback id, and its data with the values of secret keys masked.

#include <QJsonObject>
#include <QString>

namespace BridgeLog {

// A page message {"plugin","callbackId","data":{"type",...}}.
QString describeMessage(const QJsonObject &message);
// A script "window.handle...FromNative(<json>)" or any other text (masked).
QString describeScript(const QString &script);

}  // namespace BridgeLog
