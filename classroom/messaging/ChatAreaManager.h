#pragma once
// The class chat's controller: builds the chat page in the main window's
// right-hand stack, shows the chat notices ("130") of the lesson's session,
// loads the history page by page as the list is scrolled to its top, sends
// the student's messages, counts unread messages for the chat tab's badge
// and hands the teacher's praise on to the praise animation.

#include "IrcHandler.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

class ChatAreaWidget;
class QStackedWidget;
class QWidget;

using zor::irc::HistoryMsg;

class ChatAreaManager : public QObject {
    Q_OBJECT
public:
    static ChatAreaManager *instance();

    void create(QWidget *parent, QStackedWidget *stack);
    bool sendChatMessage(const QString &text);
    bool hasNick(const QString &nick) const;
    bool reqHistoryMsg(qint64 cursor);

    // The student's display name, shown on the own bubbles.
    QString ownName() const;
    ChatAreaWidget *chatArea() const { return m_chatArea; }
    qint64 historyCursor() const { return m_historyCursor; }
    int unreadCount() const { return m_unread; }

public slots:
    void ircNotifyMsg(QString senderNick, QString content, QString channel);
    void ircNotifyTopic(QString key, QJsonValue value, QString channel);
    void onSendLog(QString logType, QString userid);
    void onSendLog(QString logType);
    QImage getPraiceImage();
    QWidget *getPraiseWidget();
    void onPraiseName(QString name);
    void onSwitchChatPage();

private slots:
    void onIrcConnectSuccess();
    void onOnlineChanged(int num);
    void onPraiseFinish();
    void onHistoryMsg(QList<HistoryMsg> historyMsgs);
    void onReqHistoryMsg();
    void onScrollValueChanged(int value);

signals:
    void logToUpload(QString logCat, QJsonObject logData);
    void praiseImageFrame(QImage image);
    void msgCountSig(int Count);

private:
    ChatAreaManager() = default;
    bool chatPageShown() const;

    ChatAreaWidget *m_chatArea = nullptr;
    QJsonObject m_nicks;
    bool m_praisePlaying = false;
    QStackedWidget *m_stack = nullptr;
    QString m_ownNick;
    QString m_historyChannel;
    qint64 m_historyCursor = 0;
    qint64 m_lastRequested = -1;
    int m_unread = 0;
};
