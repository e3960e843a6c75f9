#include "ControlMessages.h"

#include <QJsonDocument>

namespace controlmsg {

QByteArray enterRoom()
{
    return QJsonDocument(QJsonObject{{"type", "enterRoom"}}).toJson(QJsonDocument::Compact);
}

QJsonObject leaveRoom(const QJsonObject &extra, const QString &evaluationUrl, const QString &sid)
{
    QJsonObject message = extra;
    if (message.contains("evaluationUrl"))
        message.insert("evaluationUrl", evaluationUrl);
    message.insert("type", "leaveRoom");
    message.insert("sid", sid);
    return message;
}

}  // namespace controlmsg
