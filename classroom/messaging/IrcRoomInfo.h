#pragma once
// The chat session's process-wide record: log-in data, the lesson's rooms with
// their last topics, and the presence table behind the online count.

#include "IrcHandler.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>
#include <QVariant>

struct RoomEntry {
    int state = -1;        // 2 for a registered room; -1 for the placeholder
    QString channel;
    QJsonObject topic;
};

class IrcRoomInfo {
public:
    static constexpr int kMaxPresence = 1000;
    static IrcRoomInfo *instance();

    zor::irc::PMInfo pmInfo() const;
    QStringList roomList() const { return m_roomList; }
    int onlineCount() const;

    // Copies the log-in data from the live-room record and registers its room.
    void baseInfo_refer();
    void initRooms(const QString &channel);
    QStringList roomKeys() const { return m_rooms.keys(); }
    RoomEntry roomEntry(const QString &key) const { return m_rooms.value(key, RoomEntry()); }
    void setRoomTopicValue(const QString &roomKey, const QString &key, const QVariant &value);
    void storeTopic(const QString &content, const QString &channel);
    void addPresence(const QString &nick);
    void removePresence(const QString &nick);
    void clearPresence();

    // Room key of a channel: the channel name without its first three characters.
    static QString roomKeyOf(const QString &channel) { return channel.mid(3); }

    QString appId;
    QString appKey;
    QString chatLogDir;
    QString nick;
    QString name;
    QString name2;
    QString planId;
    QString role = QStringLiteral("5");
    QString flag = QStringLiteral("0");
    QString region = QStringLiteral("beijing");
    QString psId;
    QString psPwd;
    QString teacherId;

private:
    QStringList m_roomList;
    mutable QMutex m_recordMutex;
    QHash<QString, RoomEntry> m_rooms;
    QHash<QString, int> m_presence;
};
