#pragma once
// The classroom's one session on the lesson's chat service: log-in, presence
// and online count, the rooms' topics, connection reports and notices to all
// rooms. Modules subscribe notice types and topic keys through the inherited
// subscribeMsg / subscribeTopic.

#include "IrcHandler.h"

#include <QMutex>
#include <QSet>
#include <QTimer>
#include <QVariant>

class TeacherIRCManager : public zor::irc::IrcHandler {
    Q_OBJECT
public:
    static TeacherIRCManager *instance();

    void connectIrcServer();
    int logout();
    int sendNoticeToAllChannels(const QByteArray &data);
    void setTopic(const QString &key, const QVariant &value);
    void sendTopicToAllChannels();

    // A nick of the lesson's teacher: exactly "t_<role>_<plan>_<teacher>" or
    // "wt_<role>_<plan>_<teacher>" with the lesson's plan and teacher ids;
    // nothing qualifies while either id is unknown.
    static bool isTeacherNick(const QString &nick, const QString &planId, const QString &teacherId);
    // Notice types and topics that steer the lesson and so are taken only
    // from the lesson's teacher on one of the lesson's rooms.
    static bool isLessonControlType(const QString &type);

signals:
    void onlineNumberChanged(int number);
    void joinStudentNick(QString nick);
    void quitStudentNick(QString nick);
    void ircConnectedSuccess();

protected:
    bool acceptNotice(const QString &sender, const QString &channel, const QString &type) const override;
    bool acceptTopic(const QString &setter, const QString &channel) const override;

private slots:
    void onConnectStatus(bool flag, QString text, QString errStr);
    void onNameList(QStringList names);
    void onJoin(QString nick);
    void onQuit(QString nick);
    void onTopicArrived(QString content, QString channel);

private:
    TeacherIRCManager();
    void sendVersionNotice();
    void answerJoinWithVersion(const QString &nick);
    int sendNotice(const QByteArray &data, zor::irc::IrcConnection::Priority priority);
    void showToastOnce(const QString &text, int kind);
    bool isLessonRoom(const QString &channel) const;

    static constexpr qint64 kVersionIntervalMs = 1000;
    static constexpr int kMaxVersionAnswers = 64;
    static constexpr qint64 kToastRepeatMs = 10000;

    bool m_connected = false;
    QMutex m_sessionMutex;
    bool m_firstTopicSeen = false;
    QSet<QString> m_versionAnswered;  // nicks whose join got the version notice
    qint64 m_lastVersionMs = 0;
    QTimer m_versionTimer;
    QString m_lastToast;
    qint64 m_lastToastMs = 0;
};
