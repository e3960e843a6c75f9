#include "TeacherIRCManager.h"

#include "IrcRoomInfo.h"
#include "MessagingHooks.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>


TeacherIRCManager *TeacherIRCManager::instance()
{
    static bool firstCall = true;
    static TeacherIRCManager manager;
    if (firstCall) {
        firstCall = false;
        Utils::installLanguage(QStringLiteral(":/irc_cn.qm"), QStringLiteral(":/irc_en.qm"));
    }
    return &manager;
}

TeacherIRCManager::TeacherIRCManager()
{
    m_versionTimer.setSingleShot(true);
    connect(&m_versionTimer, &QTimer::timeout, this, &TeacherIRCManager::sendVersionNotice);
    connect(this, &IrcHandler::connectStatus, this, &TeacherIRCManager::onConnectStatus);
    connect(this, &IrcHandler::namesList, this, &TeacherIRCManager::onNameList);
    connect(this, &IrcHandler::join, this, &TeacherIRCManager::onJoin);
    connect(this, &IrcHandler::quit, this, &TeacherIRCManager::onQuit);
    connect(this, &IrcHandler::topic, this, &TeacherIRCManager::onTopicArrived);
}

void TeacherIRCManager::connectIrcServer()
{
    IrcRoomInfo *info = IrcRoomInfo::instance();
    info->baseInfo_refer();
    const zor::irc::PMInfo pInfo = info->pmInfo();
    qDebug().noquote() << "PMInfo pInfo:" << pInfo.nick << pInfo.name << pInfo.displayName << pInfo.planId
                       << pInfo.role << pInfo.flag << pInfo.region;
    // The app key and the password stay out of the log.
    qDebug().noquote() << "Login irc info :" << info->appId << info->psId << info->roomList();
    const int res = connectServer(info->appId, info->appKey, info->chatLogDir, pInfo, info->psId, info->psPwd,
                                  info->roomList(), true, 2000);
    qDebug() << "irc connect server res:" << res;
}

int TeacherIRCManager::logout()
{
    const int r = disconnectServer();
    if (r == 0)
        emit connectStatus(false, QStringLiteral("logout"), QStringLiteral("logout"));
    return r;
}

int TeacherIRCManager::sendNoticeToAllChannels(const QByteArray &data)
{
    return sendNotice(data, zor::irc::IrcConnection::Normal);
}

int TeacherIRCManager::sendNotice(const QByteArray &data, zor::irc::IrcConnection::Priority priority)
{
    qDebug().noquote() << "sendNoticeToAllChannels data: " << QString::fromUtf8(data);
    const int r = sendNoticeToChannels(IrcRoomInfo::instance()->roomList(), data, priority);
    // Only a missing connection is a disconnect; a full queue or a body that
    // cannot be sent is logged and not shown as one.
    if (r == zor::irc::IrcConnection::NotConnected)
        showToastOnce(tr("chat server is disconnect"), MessagingHooks::TipWarning);
    qDebug() << "sendNoticeToAllChannels: " << r;
    return r;
}

void TeacherIRCManager::showToastOnce(const QString &text, int kind)
{
    // The same toast again within a few seconds (a reconnect loop, a burst of
    // refused sends) says nothing new.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (text == m_lastToast && now - m_lastToastMs < kToastRepeatMs && now >= m_lastToastMs)
        return;
    m_lastToast = text;
    m_lastToastMs = now;
    MessagingHooks::instance().showToast(text, kind, 2000);
}

void TeacherIRCManager::setTopic(const QString &key, const QVariant &value)
{
    const QStringList keys = IrcRoomInfo::instance()->roomKeys();
    QMutexLocker lock(&m_sessionMutex);
    for (const QString &roomKey : keys)
        IrcRoomInfo::instance()->setRoomTopicValue(roomKey, key, value);
}

void TeacherIRCManager::sendTopicToAllChannels()
{
    QMutexLocker lock(&m_sessionMutex);
    for (const QString &key : IrcRoomInfo::instance()->roomKeys()) {
        const RoomEntry entry = IrcRoomInfo::instance()->roomEntry(key);
        if (entry.state < 0)
            continue;
        const QByteArray bytes = QJsonDocument(entry.topic).toJson(QJsonDocument::Compact);
        qDebug().noquote() << "sendTopicToAllChannels" << entry.channel << QString::fromUtf8(bytes);
        sendTopicToChannel(entry.channel, bytes);
    }
}

void TeacherIRCManager::onConnectStatus(bool flag, QString text, QString errStr)
{
    const bool previous = m_connected;
    MessagingHooks::instance().trackKeyEvent(QStringLiteral("ircStatusKeyEvent"), QString(QChar(flag ? 1 : 0)),
                                             QStringLiteral("text=%1,err=%2").arg(text, errStr));
    m_connected = flag;
    if (!flag) {
        IrcRoomInfo::instance()->clearPresence();
        emit onlineNumberChanged(IrcRoomInfo::instance()->onlineCount());
        if (previous)
            showToastOnce(tr("irc server break"), MessagingHooks::TipError);
        return;
    }
    if (!previous) {
        showToastOnce(tr("irc server connected"), MessagingHooks::TipSuccess);
        m_versionAnswered.clear();
        sendVersionNotice();
    }
}

void TeacherIRCManager::sendVersionNotice()
{
    m_lastVersionMs = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject notice{{QStringLiteral("type"), QStringLiteral("10001")},
                             {QStringLiteral("version"), MessagingHooks::instance().installedVersion()}};
    sendNotice(QJsonDocument(notice).toJson(QJsonDocument::Compact), zor::irc::IrcConnection::Low);
}

void TeacherIRCManager::answerJoinWithVersion(const QString &nick)
{
    // Once per nick and at most one notice per interval: joins inside the
    // interval share the one notice sent at its end. A flood of joins thus
    // costs a bounded set and one line per interval.
    if (m_versionAnswered.contains(nick) || m_versionAnswered.size() >= kMaxVersionAnswers)
        return;
    m_versionAnswered.insert(nick);
    if (m_versionTimer.isActive())
        return;
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - m_lastVersionMs;
    if (since >= kVersionIntervalMs || since < 0) {
        sendVersionNotice();
        return;
    }
    m_versionTimer.start(int(kVersionIntervalMs - since));
}

void TeacherIRCManager::onNameList(QStringList names)
{
    qDebug() << "onNameList" << names;
    for (const QString &n : names)
        if (n.startsWith(QLatin1String("s_")) || n.startsWith(QLatin1String("ws_")))
            IrcRoomInfo::instance()->addPresence(n);
    emit onlineNumberChanged(IrcRoomInfo::instance()->onlineCount());
}

void TeacherIRCManager::onJoin(QString nick)
{
    qDebug() << "a teacher join :" << nick;
    if (nick.startsWith(QLatin1String("t_")) || nick.startsWith(QLatin1String("wt_"))) {
        IrcRoomInfo::instance()->addPresence(nick);
        emit joinStudentNick(nick);
        answerJoinWithVersion(nick);
    }
    emit onlineNumberChanged(IrcRoomInfo::instance()->onlineCount());
}

void TeacherIRCManager::onQuit(QString nick)
{
    qDebug() << "a student quit :" << nick;
    if (nick.startsWith(QLatin1String("s_")) || nick.startsWith(QLatin1String("ws_"))) {
        IrcRoomInfo::instance()->removePresence(nick);
        emit quitStudentNick(nick);
    }
    emit onlineNumberChanged(IrcRoomInfo::instance()->onlineCount());
}

void TeacherIRCManager::onTopicArrived(QString content, QString channel)
{
    QMutexLocker lock(&m_sessionMutex);
    IrcRoomInfo::instance()->storeTopic(content, channel);
    if (!m_firstTopicSeen) {
        m_firstTopicSeen = true;
        QTimer::singleShot(1000, Qt::PreciseTimer, this, &TeacherIRCManager::ircConnectedSuccess);
    }
}

bool TeacherIRCManager::isTeacherNick(const QString &nick, const QString &planId, const QString &teacherId)
{
    // Exactly "t_<role>_<plan>_<teacher>" (or "wt_..."): a nick that only
    // starts like it, or carries other or further fields, is a member.
    if (planId.isEmpty() || teacherId.isEmpty())
        return false;
    QString rest;
    if (nick.startsWith(QLatin1String("t_")))
        rest = nick.mid(2);
    else if (nick.startsWith(QLatin1String("wt_")))
        rest = nick.mid(3);
    else
        return false;
    const QStringList fields = rest.split(QLatin1Char('_'));
    return fields.size() == 3 && !fields.at(0).isEmpty() && fields.at(1) == planId && fields.at(2) == teacherId;
}

bool TeacherIRCManager::isLessonControlType(const QString &type)
{
    static const QSet<QString> control{"100", "101", "102", "103", "104", "105", "106", "201", "202", "203",
                                       "204", "301", "302", "303", "1000", "1002"};
    return control.contains(type);
}

bool TeacherIRCManager::isLessonRoom(const QString &channel) const
{
    return IrcRoomInfo::instance()->roomList().contains(channel);
}

bool TeacherIRCManager::acceptNotice(const QString &sender, const QString &channel, const QString &type) const
{
    if (!isLessonControlType(type))
        return true;  // chat and the rest stay open to every member
    const IrcRoomInfo *info = IrcRoomInfo::instance();
    return isLessonRoom(channel) && isTeacherNick(sender, info->planId, info->teacherId);
}

bool TeacherIRCManager::acceptTopic(const QString &setter, const QString &channel) const
{
    const IrcRoomInfo *info = IrcRoomInfo::instance();
    return isLessonRoom(channel) && isTeacherNick(setter, info->planId, info->teacherId);
}
