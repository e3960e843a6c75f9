#include "IrcHandler.h"

#include "IniSettings.h"
#include "JsonGuard.h"
#include "JsonNumbers.h"
#include "LogClock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QStandardPaths>

namespace zor::irc {

namespace {

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
           + QStringLiteral("/zor_kx_student/setting.ini");
}

QString typeOf(const QJsonObject &obj)
{
    // A notice names itself by its "type" string.
    return obj.value(QStringLiteral("type")).toString();
}

bool hasSlot(QObject *receiver, const char *signature)
{
    return receiver && receiver->metaObject()->indexOfMethod(signature) >= 0;
}

bool addSubscriber(QHash<QString, QList<QPointer<QObject>>> &table, const QString &key, QObject *receiver)
{
    QList<QPointer<QObject>> &list = table[key];
    list.removeAll(QPointer<QObject>());
    for (const auto &r : qAsConst(list))
        if (r == receiver)
            return true;
    list.append(receiver);
    return true;
}

}  // namespace

IrcHandler::IrcHandler(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<zor::irc::HistoryMsg>();
    qRegisterMetaType<QList<zor::irc::HistoryMsg>>();
    qRegisterMetaType<QList<zor::irc::HistoryMsg>>("QList<HistoryMsg>");
    connect(&m_conn, &IrcConnection::statusChanged, this, &IrcHandler::connectStatus);
    connect(&m_conn, &IrcConnection::bodyReceived, this, &IrcHandler::onBody);
    connect(&m_conn, &IrcConnection::messageReceived, this, &IrcHandler::onMessage);
    connect(&m_conn, &IrcConnection::topicIncompleteOnJoin, this, &IrcHandler::onTopicIncomplete);
    connect(&m_conn, &IrcConnection::killed, this, [this](const QString &reason) {
        qWarning().noquote() << "[IrcHandler] removed by the server:" << reason;
        emit kickout(2);
    });
}

IrcHandler::~IrcHandler() = default;

int IrcHandler::connectServer(const QString &appId, const QString &appKey, const QString &logDir,
                              const PMInfo &info, const QString &psId, const QString &psPwd,
                              const QStringList &rooms, const bool &, const int &)
{
    Q_UNUSED(appId)
    Q_UNUSED(appKey)
    if (info.nick.isEmpty() || info.nick.contains(' '))
        return -1;
    if (rooms.isEmpty())
        return -2;

    const auto setting = [](const char *key, const QVariant &fallback = QVariant()) {
        return zor::settings::readIni(settingsFile(), QStringLiteral("irc"), QLatin1String(key), fallback);
    };
    IrcConnection::Options o;
    // No built-in server: the chat password goes only to the one configured.
    o.host = setting("host").toString().trimmed();
    if (o.host.isEmpty()) {
        qWarning().noquote() << "[IrcHandler] no chat server configured (group irc, key host in" << settingsFile()
                             << "): the lesson goes on without chat";
        return -4;
    }
    o.port = quint16(setting("port", o.port).toUInt());
    o.tls = setting("tls", false).toBool();
    o.caFile = setting("caFile").toString();
    o.burstLines = setting("burstLines", o.burstLines).toInt();
    o.lineIntervalMs = setting("lineIntervalMs", o.lineIntervalMs).toInt();
    o.minBackoffMs = setting("minBackoffMs", o.minBackoffMs).toInt();
    o.maxBackoffMs = setting("maxBackoffMs", o.maxBackoffMs).toInt();
    m_historyBot = setting("historyBot", QStringLiteral("zor_history")).toString();

    m_roomsByWire.clear();
    m_wireByRoom.clear();
    for (const QString &room : rooms) {
        if (room.isEmpty())
            continue;
        const QString wire = room.startsWith('#') || room.startsWith('&') ? room : QLatin1Char('#') + room;
        if (buildLine("JOIN", {wire.toUtf8()}).isEmpty())
            return -3;
        m_roomsByWire.insert(wire.toLower(), room);
        m_wireByRoom.insert(room, wire);
        o.channels.append(wire);
    }
    if (o.channels.isEmpty())
        return -2;

    o.nick = info.nick;
    o.user = psId.isEmpty() ? info.nick : psId;
    o.realName = info.name;
    o.password = psPwd;
    m_logDir = logDir;
    m_names.clear();
    m_topicAsked.clear();
    m_conn.open(o);
    return 0;
}

int IrcHandler::disconnectServer()
{
    m_conn.close();
    return 0;
}

QString IrcHandler::wireName(const QString &room) const
{
    const QString known = m_wireByRoom.value(room);
    if (!known.isEmpty())
        return known;
    return room.startsWith('#') || room.startsWith('&') ? room : QLatin1Char('#') + room;
}

QString IrcHandler::roomName(const QString &wire) const
{
    return m_roomsByWire.value(wire.toLower(), wire);
}

bool IrcHandler::isRoom(const QString &wire) const
{
    return m_roomsByWire.contains(wire.toLower());
}

int IrcHandler::sendNoticeToChannels(const QStringList &channels, const QByteArray &data)
{
    return sendNoticeToChannels(channels, data, IrcConnection::Normal);
}

int IrcHandler::sendNoticeToChannels(const QStringList &channels, const QByteArray &data,
                                     IrcConnection::Priority priority)
{
    if (channels.isEmpty())
        return -1;
    int result = 0;
    for (const QString &ch : channels) {
        const int r = m_conn.sendBody("PRIVMSG", wireName(ch), data, priority);
        if (r == 0)
            writeChatLog(ch, m_conn.nick(), data);
        else if (result == 0)
            result = r;
    }
    return result;
}

int IrcHandler::sendNoticeToChannel(const QString &channel, const QByteArray &data)
{
    return sendNoticeToChannels({channel}, data);
}

int IrcHandler::sendTopicToChannel(const QString &channel, const QByteArray &data)
{
    return m_conn.sendBody("TOPIC", wireName(channel), data);
}

bool IrcHandler::subscribeMsg(QString type, QObject *receiver)
{
    if (type.isEmpty() || !hasSlot(receiver, "ircNotifyMsg(QString,QString,QString)"))
        return false;
    return addSubscriber(m_msgSubscribers, type, receiver);
}

bool IrcHandler::subscribeTopic(QString key, QObject *receiver)
{
    if (key.isEmpty() || !hasSlot(receiver, "ircNotifyTopic(QString,QJsonValue,QString)"))
        return false;
    return addSubscriber(m_topicSubscribers, key, receiver);
}

bool IrcHandler::reqHistoryMsg(const QString &channel, qint64 cursor)
{
    if (!m_conn.isUp() || m_historyBot.isEmpty() || channel.isEmpty())
        return false;
    const QByteArray request = "HISTORY " + wireName(channel).toUtf8() + ' ' + QByteArray::number(cursor);
    return m_conn.sendLine("PRIVMSG", {m_historyBot.toUtf8()}, request);
}

bool IrcHandler::acceptNotice(const QString &, const QString &, const QString &) const
{
    return true;
}

bool IrcHandler::acceptTopic(const QString &, const QString &) const
{
    return true;
}

void IrcHandler::onBody(const QByteArray &command, const QString &sender, const QString &target,
                        const QByteArray &body)
{
    const bool topicOnJoin = command == "332";
    if (command != "TOPIC" && !topicOnJoin && m_conn.isOwnNick(target) && !m_historyBot.isEmpty()
        && sender.compare(m_historyBot, Qt::CaseInsensitive) == 0) {
        onHistoryReply(body);
        return;
    }
    // Our own live lines come back only for topics; what we set we already
    // hold. A topic found on joining that we set in an earlier session is the
    // room's state and is taken like any other.
    const bool own = m_conn.isOwnNick(sender);
    if (own && !topicOnJoin)
        return;
    const QString channel = isRoom(target) ? roomName(target) : target;
    if (zor::json::repeatsContainerKey(body)) {
        qInfo().noquote() << "[IrcHandler] body refused, a key repeats over an object or array, from" << sender;
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonObject obj = doc.object();

    if (command == "TOPIC" || topicOnJoin) {
        if (!(own && isRoom(target)) && !acceptTopic(sender, channel)) {
            qInfo().noquote() << "[IrcHandler] topic dropped, set by" << (sender.isEmpty() ? "?" : sender)
                              << "on" << channel;
            return;
        }
        emit topic(QString::fromUtf8(body), channel);
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
            for (const auto &r : m_topicSubscribers.value(it.key())) {
                if (r)
                    QMetaObject::invokeMethod(r, "ircNotifyTopic", Qt::QueuedConnection,
                                              Q_ARG(QString, it.key()), Q_ARG(QJsonValue, it.value()),
                                              Q_ARG(QString, channel));
            }
        }
        return;
    }

    writeChatLog(channel, sender, body);
    if (obj.isEmpty())
        return;
    const QString type = typeOf(obj);
    if (type.isEmpty())
        return;
    if (!acceptNotice(sender, channel, type)) {
        qInfo().noquote() << "[IrcHandler] notice dropped, type" << type << "from" << sender << "on" << channel;
        return;
    }
    const QString content = QString::fromUtf8(body);
    for (const auto &r : m_msgSubscribers.value(type)) {
        if (r)
            QMetaObject::invokeMethod(r, "ircNotifyMsg", Qt::QueuedConnection, Q_ARG(QString, sender),
                                      Q_ARG(QString, content), Q_ARG(QString, channel));
    }
}

void IrcHandler::onTopicIncomplete(const QString &wire)
{
    if (m_historyBot.isEmpty() || !isRoom(wire))
        return;
    if (m_conn.sendLine("PRIVMSG", {m_historyBot.toUtf8()}, "TOPIC " + wire.toUtf8()))
        m_topicAsked.insert(wire.toLower());
}

void IrcHandler::onHistoryReply(const QByteArray &body)
{
    const QJsonObject obj = QJsonDocument::fromJson(body).object();
    if (obj.value(QStringLiteral("type")).toString() == QLatin1String("topic")) {
        // Only the answer to a question of ours, for a room of ours.
        const QString wire = obj.value(QStringLiteral("channel")).toString();
        if (!m_topicAsked.remove(wire.toLower()) || !isRoom(wire))
            return;
        onBody("332", obj.value(QStringLiteral("setter")).toString(), wire,
               obj.value(QStringLiteral("topic")).toString().toUtf8());
        return;
    }
    if (obj.value(QStringLiteral("type")).toString() != QLatin1String("history"))
        return;
    const QString channel = roomName(obj.value(QStringLiteral("channel")).toString());
    QList<HistoryMsg> items;
    for (const QJsonValue &v : obj.value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = v.toObject();
        HistoryMsg m;
        m.nick = o.value(QStringLiteral("nick")).toString();
        m.channel = channel;
        m.content = o.value(QStringLiteral("content")).toString();
        m.time = zor::json::truncatedInt64(o.value(QStringLiteral("time")).toDouble());
        items.append(m);
    }
    emit historyMsg(items);
}

void IrcHandler::onMessage(const IrcMessage &msg)
{
    const QByteArray &cmd = msg.command;
    const QString nick = msg.nick;
    if (cmd == "353") {  // names: me = #channel :names
        // Only our rooms, and a bounded list each until its end line.
        const QString wire = QString::fromUtf8(msg.param(2)).toLower();
        if (!isRoom(wire))
            return;
        QStringList &list = m_names[wire];
        if (list.size() >= kMaxNamesPerRoom)
            return;
        for (const QByteArray &n : msg.param(3).split(' ')) {
            if (list.size() >= kMaxNamesPerRoom) {
                qInfo().noquote() << "[IrcHandler] names of" << wire << "cut at" << kMaxNamesPerRoom;
                break;
            }
            QByteArray name = n;
            while (!name.isEmpty() && QByteArray("@+%~&!").contains(name.at(0)))
                name.remove(0, 1);
            if (!name.isEmpty())
                list.append(QString::fromUtf8(name));
        }
    } else if (cmd == "366") {
        emit namesList(m_names.take(QString::fromUtf8(msg.param(1)).toLower()));
    } else if (cmd == "JOIN") {
        if (!m_conn.isOwnNick(nick))
            emit join(nick);
    } else if (cmd == "PART" || cmd == "QUIT") {
        if (!m_conn.isOwnNick(nick))
            emit quit(nick);
    } else if (cmd == "KICK") {
        const QString kicked = QString::fromUtf8(msg.param(1));
        if (m_conn.isOwnNick(kicked)) {
            qWarning().noquote() << "[IrcHandler] kicked from" << msg.param(0) << "by" << nick;
            emit kickout(1);
        } else {
            emit quit(kicked);
        }
    } else if (cmd == "NICK") {
        if (!m_conn.isOwnNick(nick)) {
            emit quit(nick);
            emit join(QString::fromUtf8(msg.param(0)));
        }
    }
}

void IrcHandler::writeChatLog(const QString &channel, const QString &nick, const QByteArray &body)
{
    if (m_logDir.isEmpty())
        return;
    const zor::log::LocalStamp now = zor::log::LocalStamp::now();
    // One file per day, opened when the day (or the folder) changes.
    if (now.date != m_chatLogDate || m_logDir != m_chatLogDir || !m_chatLog.isOpen()) {
        QDir().mkpath(m_logDir);
        const QString day = QString::fromLatin1(QByteArray(now.date).replace('-', QByteArray()));
        if (!m_chatLog.open(QDir(m_logDir).filePath(QStringLiteral("chat_%1.log").arg(day)))) {
            m_chatLogDate.clear();
            return;
        }
        m_chatLogDate = now.date;
        m_chatLogDir = m_logDir;
    }
    QByteArray line = now.text('T') + ' ' + channel.toUtf8() + ' ' + nick.toUtf8() + ' ' + body;
    line.replace('\r', ' ').replace('\n', ' ');
    line += '\n';
    m_chatLog.append(line);
}

}  // namespace zor::irc
