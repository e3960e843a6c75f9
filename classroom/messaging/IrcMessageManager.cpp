#include "IrcMessageManager.h"

#include "JsonNumbers.h"
#include "MessagingHooks.h"
#include "SoakTrace.h"
#include "TeacherIRCManager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTimer>

IrcMessageManager *IrcMessageManager::instance()
{
    static IrcMessageManager manager;
    return &manager;
}

IrcMessageManager::IrcMessageManager() : m_queue(new SecondPacer(this))
{
    m_pageTurnLane = m_queue->addLane(100);
    m_switchLane = m_queue->addLane(200);
}

void IrcMessageManager::subscribeMessages()
{
    TeacherIRCManager *session = TeacherIRCManager::instance();
    for (const char *type : {"100", "101", "105", "201", "202", "203", "204"})
        session->subscribeMsg(QString::fromLatin1(type), this);
    session->subscribeTopic(QStringLiteral("doodlingStatus"), this);
    session->subscribeTopic(QStringLiteral("coursewareInfo"), this);
    for (const char *type : {"301", "302", "303", "1002"})
        session->subscribeMsg(QString::fromLatin1(type), this);
}

int IrcMessageManager::readInteger(const QJsonValue &v)
{
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok, 10);
        return ok ? n : 0;
    }
    return readNumber(v);
}

int IrcMessageManager::readNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    int n = 0;
    return zor::json::exactInt(v.toDouble(), &n) ? n : 0;
}

int IrcMessageManager::getLiveStatus() const
{
    return m_liveStatus;
}

void IrcMessageManager::ircNotifyMsg(QString senderNick, QString content, QString channel)
{
    Q_UNUSED(senderNick)
    Q_UNUSED(channel)
    const QJsonObject notice = QJsonDocument::fromJson(content.toUtf8()).object();
    if (notice.isEmpty())
        return;
    qInfo().noquote() << "[KX] ircNotifyMsg ==> " << content;
    qCInfo(lcSoak).noquote() << "notice" << content;

    int lane = -1;
    const QString type = notice.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("201") || type == QLatin1String("202")) {
        const QJsonObject data = notice.value(QStringLiteral("data")).toObject();
        const QString function = data.value(QStringLiteral("command")).toObject().value(QStringLiteral("function")).toString();
        if (data.value(QStringLiteral("api")).toString() == QLatin1String("courseware")) {
            if (function == QLatin1String("pageTurn"))
                lane = m_pageTurnLane;
            else if (function == QLatin1String("switchCourseware"))
                lane = m_switchLane;
        }
    }
    m_queue->submit(lane, [this, notice, content] { handleNotice(notice, content); });
}

void IrcMessageManager::handleNotice(const QJsonObject &notice, const QString &content)
{
    m_noticeType = notice.value(QStringLiteral("type")).toString();
    const int status = readNumber(notice.value(QStringLiteral("status")));
    // The lesson status comes from the lesson-status notice only, so other
    // notices do not hide it from getLiveStatus.
    if (m_noticeType == QLatin1String("100"))
        m_liveStatus = status;
    qInfo() << "m_liveStatus" << m_liveStatus << "m_noticeType" << m_noticeType;

    const QString &type = m_noticeType;
    if (type == QLatin1String("100")) {
        processLiveStatus(notice, status);
    } else if (type == QLatin1String("101")) {
        processAuthorization(status);
    } else if (type == QLatin1String("105")) {
        processCoursewareInfo(notice);
    } else if (type == QLatin1String("201") || type == QLatin1String("202")) {
        processCourseware(notice, content);
    } else if (type == QLatin1String("203")) {
        const QJsonObject command = notice.value(QStringLiteral("data")).toObject().value(QStringLiteral("command")).toObject();
        if (command.value(QStringLiteral("function")).toString() == QLatin1String("switchCourseware"))
            emit sendBlackboardImage(command);
    } else if (type == QLatin1String("204")) {
        emit emitShowDefaultPage();
    } else if (type == QLatin1String("301")) {
        emit emitCountDown(readInteger(notice.value(QStringLiteral("status"))),
                           readInteger(notice.value(QStringLiteral("total"))));
    } else if (type == QLatin1String("302")) {
        emit emitPauseOrContinue(readInteger(notice.value(QStringLiteral("status"))));
    } else if (type == QLatin1String("303")) {
        emit emitProcessAuthorization(readInteger(notice.value(QStringLiteral("status"))));
    } else if (type == QLatin1String("1002")) {
        emit emitAnswerStatus(notice);
    }
}

void IrcMessageManager::processLiveStatus(const QJsonObject &notice, int status)
{
    if (status == 1) {
        MessagingHooks::instance().sendRecordStatus(1);
        const QString url = notice.value(QStringLiteral("coursewareUrl")).toString();
        if (!url.isEmpty())
            emit emitTeaCloudUrl(url);
        emit emitPauseOrContinue(1);
        qInfo() << "m_liveStatus" << status << "url:" << url;
    } else if (status == 2) {
        // Runs the evaluation modally when the lesson allows it; the leave
        // follows 2000 ms after it has closed.
        MessagingHooks::instance().showClassEvaluation();
        QTimer::singleShot(2000, Qt::PreciseTimer, this, &IrcMessageManager::leaveAfterClassOver);
    }
}

void IrcMessageManager::leaveAfterClassOver()
{
    MessagingHooks::instance().leaveRoom(QJsonObject{{QStringLiteral("evaluationUrl"), QString()}});
}

void IrcMessageManager::processCoursewareInfo(const QJsonObject &notice)
{
    if (MessagingHooks::instance().coursewareType() == 2)
        emit sendCurCoursewareInfo(notice, false);
    qInfo().noquote() << "void __thiscall IrcMessageManager::processCoursewareInfo(const class QJsonObject &)"
                      << "--->" << QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Compact));
}

void IrcMessageManager::processCourseware(const QJsonObject &notice, const QString &content)
{
    const QJsonObject data = notice.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("api")).toString() != QLatin1String("courseware"))
        return;
    const QJsonObject command = data.value(QStringLiteral("command")).toObject();
    const QString function = command.value(QStringLiteral("function")).toString();
    if (function == QLatin1String("switchCourseware")) {
        emit emitSwitchCourseware(notice);
    } else if (function == QLatin1String("transferMessageSend")) {
        emit emitTransferMessage(notice);
    } else if (function == QLatin1String("mediaTransferMessage")) {
        qInfo().noquote() << "[KX] mediaTransferMessage ==> " << content;
        emit emitMediaTransferMessage(notice);
    } else if (function == QLatin1String("scrollTop")) {
        const QJsonValue pageValue = command.value(QStringLiteral("page"));
        int page = 0;
        if (pageValue.isString() && !pageValue.toString().isEmpty())
            page = pageValue.toString().toInt();
        else
            page = zor::json::truncatedInt(pageValue.toDouble());
        const double scroll = command.value(QStringLiteral("precent")).toDouble();
        emit emitScrollPage(page, scroll, notice.value(QStringLiteral("type")).toString());
    } else if (function == QLatin1String("pageTurn")) {
        MessagingHooks::instance().addTurnPageCount();
        emit emitShowPage(notice);
    } else if (function == QLatin1String("praise")) {
        processPraise(command);
    }
}

void IrcMessageManager::processPraise(const QJsonObject &command)
{
    if (command.isEmpty())
        return;
    const QString name = command.value(QStringLiteral("stuName")).toString();
    const QJsonValue count = command.value(QStringLiteral("count"));
    if (count.isString() || count.isDouble()) {
        // A count outside int's range reads as no count.
        const int n = count.isString() ? count.toString().toInt() : zor::json::truncatedInt(count.toDouble(), -1);
        if (n != -1)
            MessagingHooks::instance().setPraiseCount(n);
    }
    emit emitpraise(name);
}

void IrcMessageManager::ircNotifyTopic(QString key, QJsonValue value, QString channel)
{
    Q_UNUSED(channel)
    qInfo().noquote() << "void __thiscall IrcMessageManager::ircNotifyTopic(QString,QJsonValue,QString)" << key
                      << value;
    m_queue->submit([this, key, value] { handleTopic(key, value); });
}

void IrcMessageManager::handleTopic(const QString &key, const QJsonValue &value)
{
    if (key == QLatin1String("doodlingStatus"))
        processAuthorization(readNumber(value));
    else if (key == QLatin1String("coursewareInfo"))
        emit sendCurCoursewareInfo(value.toObject(), true);
}

void IrcMessageManager::processAuthorization(int status)
{
    MessagingHooks &hooks = MessagingHooks::instance();
    if (status == 1) {
        m_drawAuthorized = true;
        if (m_graphicsEnabled)
            hooks.setToolAbleClick();
    } else {
        m_drawAuthorized = false;
        hooks.setToolDisabled();
    }
    hooks.setDrawAuthorized(m_drawAuthorized);
    hooks.setWriteToCourse(m_drawAuthorized);
    qInfo() << "void __thiscall IrcMessageManager::processAuthorization(int)"
            << "tcpEnable" << m_graphicsEnabled << "auth" << m_drawAuthorized << status;
}

void IrcMessageManager::setGraphicsEnable(bool enable)
{
    MessagingHooks &hooks = MessagingHooks::instance();
    if (!enable)
        hooks.setToolDisabled();
    else if (m_drawAuthorized)
        hooks.setToolAbleClick();
    m_graphicsEnabled = enable;
    qInfo() << "tcpEnable" << m_graphicsEnabled << "auth" << m_drawAuthorized;
}
