#pragma once
// The control-channel messages of the classroom.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace controlmsg {

// {"type":"enterRoom"} as compact JSON.
QByteArray enterRoom();

// The caller's object plus "type" "leaveRoom" and "sid"; "evaluationUrl"
// only when the caller's object has it, then with the application's value.
QJsonObject leaveRoom(const QJsonObject &extra, const QString &evaluationUrl, const QString &sid);

}  // namespace controlmsg
