#include "IrcRoomInfo.h"

#include "MessagingHooks.h"

#include <QDebug>
#include <QJsonDocument>
#include <QStandardPaths>

IrcRoomInfo *IrcRoomInfo::instance()
{
    static IrcRoomInfo info;
    return &info;
}

zor::irc::PMInfo IrcRoomInfo::pmInfo() const
{
    return {nick, name, name2, planId, role, flag, region};
}

int IrcRoomInfo::onlineCount() const
{
    QMutexLocker lock(&m_recordMutex);
    return m_presence.size();
}

void IrcRoomInfo::baseInfo_refer()
{
    const IrcLessonRecord r = MessagingHooks::instance().lessonRecord();
    appId = r.appId;
    appKey = r.appKey;
    psId = r.chatLoginId;
    psPwd = r.chatPassword;
    teacherId = r.teacherId;
    chatLogDir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/" + "zor_kx_student"
                 + "/logs/chat/";
    nick = QStringLiteral("s_%1_%2_%3_%4").arg(5).arg(r.planId, r.studentId, r.sex);
    name = r.name;
    name2 = r.name;
    planId = r.planId;
    qDebug().noquote() << "baseInfo_refer();" << nick << name << planId;
    initRooms(r.rooms.join(QString()));
}

void IrcRoomInfo::initRooms(const QString &channel)
{
    const QString key = roomKeyOf(channel);
    if (m_rooms.contains(key)) {
        qDebug() << "[KX] skip initRooms" << channel;
        return;
    }
    m_roomList.append(channel);
    m_rooms.insert(key, RoomEntry{2, channel, QJsonObject()});
}

void IrcRoomInfo::setRoomTopicValue(const QString &roomKey, const QString &key, const QVariant &value)
{
    auto it = m_rooms.find(roomKey);
    if (it == m_rooms.end())
        return;
    if (value.isValid() && !value.isNull()) {
        const QJsonValue jv = QJsonValue::fromVariant(value);
        qDebug() << "setRoomTopicValue" << key << jv;
        if (!jv.isNull() && !jv.isUndefined())
            it->topic.insert(key, jv);
        else
            qDebug() << "jv is not good";
    } else {
        it->topic.remove(key);
    }
}

void IrcRoomInfo::storeTopic(const QString &content, const QString &channel)
{
    const QJsonObject obj = QJsonDocument::fromJson(content.toUtf8()).object();
    if (obj.isEmpty())
        return;
    for (auto it = m_rooms.begin(); it != m_rooms.end(); ++it) {
        if (it->channel == channel) {
            it->topic = obj;
            return;
        }
    }
}

void IrcRoomInfo::addPresence(const QString &nick)
{
    QMutexLocker lock(&m_recordMutex);
    // A lesson has a handful of members; a flood of joins stops here.
    if (!m_presence.contains(nick) && m_presence.size() >= kMaxPresence)
        return;
    int bits = m_presence.value(nick, 0);
    bits |= nick.startsWith('w') ? 2 : 1;
    m_presence.insert(nick, bits);
}

void IrcRoomInfo::removePresence(const QString &nick)
{
    QMutexLocker lock(&m_recordMutex);
    int bits = m_presence.value(nick, 0);
    bits &= nick.startsWith('w') ? ~2 : ~1;
    if (bits != 0)
        m_presence.insert(nick, bits);
    else
        m_presence.remove(nick);
}

void IrcRoomInfo::clearPresence()
{
    QMutexLocker lock(&m_recordMutex);
    m_presence.clear();
}
