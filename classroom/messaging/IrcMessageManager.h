#pragma once
// Receives the teacher's lesson-control notices and topics from the chat
// session and hands each to its owner: a direct call, or one of the signals
// the main window wires to its slots. Notices and topics are handled in their
// order of arrival; page turns and courseware switches at most one per clock
// second each, and what arrives meanwhile waits behind them (the event loop
// runs on). Also holds the drawing permission that the whiteboard's tool bar
// follows.

#include "SecondPacer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

class IrcMessageManager : public QObject {
    Q_OBJECT
public:
    static IrcMessageManager *instance();

    void subscribeMessages();
    // Status of the last lesson-status notice ("100"); 0 before any.
    int getLiveStatus() const;
    void processAuthorization(int status);
    void setGraphicsEnable(bool enable);

    bool drawAuthorized() const { return m_drawAuthorized; }
    bool graphicsEnabled() const { return m_graphicsEnabled; }
    QString lastNoticeType() const { return m_noticeType; }

    // Reading notice members: an "integer" takes a JSON number with an
    // integral value or a string of base-10 digits; a "number" only the
    // former. Anything else reads as 0.
    static int readInteger(const QJsonValue &v);
    static int readNumber(const QJsonValue &v);

    // Whole seconds for the pacing (tests turn their own clock).
    void setClock(SecondPacer::Clock clock) { m_queue->setClock(std::move(clock)); }
    // Notices and topics received but not handled yet.
    int pendingNotices() const { return m_queue->pending(); }

signals:
    void sendCurCoursewareInfo(QJsonObject obj, bool isTopic);
    void sendBlackboardImage(QJsonObject obj);
    void emitTeaCloudUrl(QString str);
    void emitSwitchCourseware(QJsonObject object);
    void emitShowPage(QJsonObject object);
    void emitScrollPage(int page, double scroll, QString type);
    void emitTransferMessage(QJsonObject object);
    void emitShowDefaultPage();
    void emitMediaTransferMessage(QJsonObject object);
    void emitPauseOrContinue(int status);
    void emitCountDown(int status, int second);
    void emitAnswerStatus(QJsonObject object);
    void emitProcessAuthorization(int status);
    void emitpraise(QString obj);

public slots:
    void ircNotifyMsg(QString senderNick, QString content, QString channel);
    void ircNotifyTopic(QString key, QJsonValue value, QString channel);

private:
    IrcMessageManager();
    void handleNotice(const QJsonObject &notice, const QString &content);
    void handleTopic(const QString &key, const QJsonValue &value);
    void processLiveStatus(const QJsonObject &notice, int status);
    void processCourseware(const QJsonObject &notice, const QString &content);
    void processPraise(const QJsonObject &command);
    void processCoursewareInfo(const QJsonObject &notice);
    void leaveAfterClassOver();

    int m_liveStatus = 0;
    bool m_drawAuthorized = false;
    bool m_graphicsEnabled = false;
    QString m_noticeType;
    SecondPacer *m_queue = nullptr;
    int m_pageTurnLane = -1;
    int m_switchLane = -1;
};
