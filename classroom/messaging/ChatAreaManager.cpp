#include "ChatAreaManager.h"

#include "ChatRoomWidget.h"
#include "InteractButtonManager.h"
#include "IrcRoomInfo.h"
#include "MessagingHooks.h"
#include "SoakTrace.h"
#include "TeacherIRCManager.h"
#include "Utils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QStackedWidget>

namespace {
constexpr int kChatPage = 2;
}

ChatAreaManager *ChatAreaManager::instance()
{
    static ChatAreaManager manager;
    return &manager;
}

void ChatAreaManager::create(QWidget *parent, QStackedWidget *stack)
{
    if (m_chatArea)
        return;
    Utils::installLanguage(QStringLiteral(":/chatArea_cn.qm"), QStringLiteral(":/chatArea_en.qm"));
    m_chatArea = new ChatAreaWidget(parent);
    m_stack = stack;

    TeacherIRCManager *irc = TeacherIRCManager::instance();
    irc->subscribeMsg(QStringLiteral("130"), this);
    connect(irc, &TeacherIRCManager::onlineNumberChanged, this, &ChatAreaManager::onOnlineChanged);
    connect(irc, &zor::irc::IrcHandler::historyMsg, this, &ChatAreaManager::onHistoryMsg);
    connect(irc, &TeacherIRCManager::ircConnectedSuccess, this, &ChatAreaManager::onIrcConnectSuccess);
    connect(m_chatArea, &ChatAreaWidget::scrollValueChanged, this, &ChatAreaManager::onScrollValueChanged);
    // The teacher cannot switch the chat off or on; the topics are followed
    // and left without effect.
    for (const char *key : {"disable", "openchat", "201"})
        irc->subscribeTopic(QString::fromLatin1(key), this);
    connect(InteractButtonManager::instance(), &InteractButtonManager::switchChatArea, this,
            &ChatAreaManager::onSwitchChatPage);

    if (stack) {
        m_chatArea->resize(stack->size());
        const int index = stack->addWidget(m_chatArea);
        qDebug() << "ChatAreaManager::create" << index;
        stack->setCurrentWidget(m_chatArea);
    }
}

QString ChatAreaManager::ownName() const
{
    return IrcRoomInfo::instance()->pmInfo().displayName;
}

bool ChatAreaManager::sendChatMessage(const QString &text)
{
    const QJsonObject notice{{QStringLiteral("type"), QStringLiteral("130")},
                             {QStringLiteral("msg"), text},
                             {QStringLiteral("name"), ownName()}};
    return TeacherIRCManager::instance()->sendNoticeToAllChannels(Utils::toJsonBytes(notice)) == 0;
}

bool ChatAreaManager::hasNick(const QString &nick) const
{
    const QString twin = nick.startsWith(QLatin1String("ws")) ? nick.mid(1) : QStringLiteral("w") + nick;
    return m_nicks.contains(nick) || m_nicks.contains(twin);
}

bool ChatAreaManager::reqHistoryMsg(qint64 cursor)
{
    if (cursor == m_lastRequested) {
        qDebug() << "history msg has req ------>" << cursor;
        return false;
    }
    const bool ok = TeacherIRCManager::instance()->reqHistoryMsg(m_historyChannel, cursor);
    if (ok)
        m_lastRequested = cursor;
    return ok;
}

bool ChatAreaManager::chatPageShown() const
{
    return m_stack && m_stack->currentIndex() == kChatPage;
}

void ChatAreaManager::ircNotifyMsg(QString senderNick, QString content, QString channel)
{
    Q_UNUSED(channel)
    if (!m_chatArea)
        return;
    const QJsonObject body = QJsonDocument::fromJson(content.toUtf8()).object();
    if (body.isEmpty())
        return;
    m_chatArea->addMessage(senderNick, body.value(QStringLiteral("name")).toString(),
                           body.value(QStringLiteral("msg")).toString(), false);
    qCInfo(lcSoak).noquote() << "notice" << content;
    if (chatPageShown()) {
        m_unread = 0;
        return;
    }
    m_unread = qMin(m_unread + 1, 100);
    emit msgCountSig(m_unread);
}

void ChatAreaManager::ircNotifyTopic(QString key, QJsonValue value, QString channel)
{
    Q_UNUSED(key)
    Q_UNUSED(value)
    Q_UNUSED(channel)
}

void ChatAreaManager::onSendLog(QString logType, QString userid)
{
    QJsonObject record{{QStringLiteral("eventtype"), QStringLiteral("live_liveroom")},
                       {QStringLiteral("sno"), QStringLiteral("1.1")},
                       {QStringLiteral("stable"), QStringLiteral("2")},
                       {QStringLiteral("logtype"), logType}};
    if (!userid.isEmpty())
        record.insert(QStringLiteral("stuid"), userid);
    emit logToUpload(QStringLiteral("interactlog"), record);
}

void ChatAreaManager::onSendLog(QString logType)
{
    onSendLog(logType, QString());
}

QImage ChatAreaManager::getPraiceImage()
{
    return MessagingHooks::instance().praiseFrame();
}

QWidget *ChatAreaManager::getPraiseWidget()
{
    return MessagingHooks::instance().praiseWidget();
}

void ChatAreaManager::onPraiseName(QString name)
{
    qDebug() << "onpraiseNAME>.." << name;
    if (m_praisePlaying)
        return;
    // The record tells of an animation the student saw, so none is sent
    // when nothing played.
    if (!MessagingHooks::instance().startPraise(name, this))
        return;
    m_praisePlaying = true;
    onSendLog(QStringLiteral("praise"), QString());
}

void ChatAreaManager::onPraiseFinish()
{
    m_praisePlaying = false;
}

void ChatAreaManager::onSwitchChatPage()
{
    m_unread = 0;
    if (m_stack)
        m_stack->setCurrentIndex(kChatPage);
    if (m_chatArea)
        m_chatArea->scrollToBottom();
}

void ChatAreaManager::onIrcConnectSuccess()
{
    const QStringList rooms = IrcRoomInfo::instance()->roomList();
    if (m_historyChannel.isEmpty() && !rooms.isEmpty()) {
        m_historyChannel = rooms.first();
        m_ownNick = IrcRoomInfo::instance()->pmInfo().nick;
    }
    reqHistoryMsg(0);
}

void ChatAreaManager::onOnlineChanged(int num)
{
    if (m_chatArea)
        m_chatArea->setOnlineCount(num);
}

void ChatAreaManager::onHistoryMsg(QList<HistoryMsg> historyMsgs)
{
    if (!m_chatArea)
        return;
    for (const HistoryMsg &item : historyMsgs) {
        qDebug().noquote() << "history item" << item.content;
        if (item.content.isEmpty())
            continue;
        const QJsonObject body = QJsonDocument::fromJson(item.content.toUtf8()).object();
        if (body.isEmpty())
            return;  // the rest of the page is dropped and the cursor stays
        if (body.value(QStringLiteral("type")).toString() != QLatin1String("130"))
            continue;
        m_chatArea->addHistoryMessage(item.nick, body.value(QStringLiteral("name")).toString(),
                                      body.value(QStringLiteral("msg")).toString(), item.time,
                                      item.nick == m_ownNick);
        qCInfo(lcSoak).noquote() << "history" << item.content;
    }
    if (!historyMsgs.isEmpty())
        m_historyCursor = historyMsgs.last().time;
}

void ChatAreaManager::onReqHistoryMsg()
{
    reqHistoryMsg(m_historyCursor);
}

void ChatAreaManager::onScrollValueChanged(int value)
{
    if (value != 0)
        return;
    qDebug() << "chat list at its top: history from" << m_historyCursor;
    reqHistoryMsg(m_historyCursor);
}
