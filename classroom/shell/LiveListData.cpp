#include "LiveListData.h"

#include "Context.h"
#include "DataCenter.h"
#include "DateTime.h"
#include "NetworkHelper.h"
#include "SecretMask.h"
#include "SingleApp.h"
#include "StyledMessageBox.h"
#include "WelcomePageDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <cmath>

using zor::network::NetworkHelper;

const char *const LiveListData::kResultCopyFile = "test_pelmora_result.json";

namespace {

QByteArray maskedCompact(const QJsonValue &value)
{
    const QJsonValue masked = zor::log::maskSecrets(value);
    return masked.isArray() ? QJsonDocument(masked.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(masked.toObject()).toJson(QJsonDocument::Compact);
}

// A clock value in seconds: a positive number or numeric text; 0 otherwise.
qint64 positiveSeconds(const QJsonValue &v)
{
    qint64 seconds = 0;
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d >= 1 && d < 9.2e15)
            seconds = qint64(d);
    } else if (v.isString()) {
        bool ok = false;
        seconds = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            seconds = 0;
    }
    return seconds > 0 && seconds < 9200000000000000LL / 1000 ? seconds : 0;
}

}  // namespace

LiveListData::LiveListData(QObject *parent) : QObject(parent) {}

void LiveListData::enterRoom(const QJsonObject &config)
{
    NetworkHelper::addRawHeader("content-type", "application/json");
    auto *helper = new NetworkHelper(this, "Applicationb::enterRoom");
    connect(helper, &NetworkHelper::httpFinished, this, &LiveListData::onEnterRoomResult);
    const QJsonObject body{
        {"teacher_id", config.value("teacher_id").toInt()},
        {"student_id", config.value("student_id").toInt()},
        {"scene_id", config.value("scene_id").toInt()},
        {"course_id", config.value("course_id").toInt()},
        {"token", config.value("token").toVariant().toString()},
    };
    // QJsonObject keeps its keys sorted, as the service expects.
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Indented);
    const QString url = config.value("enterRoomUrl").toString();
    qDebug().noquote() << "[KX] enterRoom strRequestUrl ==> " << url << "body ==> "
                       << QString::fromUtf8(maskedCompact(body));
    helper->post(url, bytes, true, 30000);
}

void LiveListData::enterRoomWithPlan(const LiveListStruct &data)
{
    m_planId = data.id;
    m_name = data.name;
    m_startTime = data.startTime;
    m_endTime = data.endTime;
    m_reserved = data.reserved;
    m_enterRoomUrl = data.enterRoomUrl;
    m_bizId = data.bizId;
    NetworkHelper::addRawHeader("bizId", QByteArray::number(m_bizId));
    auto *helper = new NetworkHelper(this, "Applicationb::enterRoom");
    connect(helper, &NetworkHelper::httpFinished, this, &LiveListData::onEnterRoomResult);
    const QJsonObject body{{"bizId", m_bizId}, {"planId", m_planId}};
    helper->post(m_enterRoomUrl, QJsonDocument(body).toJson(QJsonDocument::Indented), true, 30000);
}

void LiveListData::deleteSender()
{
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
}

void LiveListData::onEnterRoomResult(bool stat, const QJsonValue &jsonValue, const QString &errMsg)
{
    qDebug() << "LiveListData::onEnterRoomResult()";
    const QJsonObject reply = jsonValue.toObject();
    QFile copy(kResultCopyFile);
    if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copy.write(maskedCompact(reply));
    deleteSender();

    // A reply that carries no room data is no entry, whatever its status.
    const bool entered = stat && reply.value("result").isObject();
    if (entered) {
        GetIiveInfo(reply);
        const QJsonObject data = reply.value("data").toObject();
        m_initModuleUrl = data.value("urls").toObject().value("initModuleUrl").toVariant().toString();
        qDebug() << "Get init module url:" << m_initModuleUrl;
        fillLiveInfo(data);
        // Only a real time moves the clock; otherwise the one set above stays.
        if (const qint64 now = positiveSeconds(data.value("nowTime")))
            DateTime::instance()->setServerTime(now * 1000);
        emit enterRoomResult(true, QString());
        passUserToCrashReporter();
        showReminderPage();
        return;
    }

    QString msg = reply.value("msg").toVariant().toString();
    if (msg.isEmpty())
        msg = stat ? tr("The service's reply holds no room data.") : errMsg;
    // The reason goes to the log before the box blocks.
    qWarning().noquote() << "[KX] enter room failed:" << (stat ? QStringLiteral("reply without room data") : errMsg)
                         << "msg:" << msg;
    StyledMessageBox::showMessage(QString(), msg, 2, tr("OK"));
    emit enterRoomResult(false, msg);
}

void LiveListData::fillLiveInfo(const QJsonObject &data)
{
    ContextRecord &record = Context::instance()->data();
    record.generatePlaybackUrl = data.value("urls").toObject().value("generatePlaybackUrl").toString();
    // The lesson's plan id first and its start time ("stime") eighth.
    LiveInfo &info = DataCenter::instance()->m_liveInfo;
    info = LiveInfo();
    info.text1 = DataCenter::instance()->planId() ? QString::number(DataCenter::instance()->planId()) : record.planId;
    info.text8 = record.stime > 0 ? QString::number(record.stime) : QString();
}

void LiveListData::GetIiveInfo(const QJsonObject &reply)
{
    qDebug().noquote() << "void __thiscall LiveListData::GetIiveInfo(const class QJsonObject &)"
                       << QString::fromUtf8(maskedCompact(reply));
    ContextRecord &record = Context::instance()->data();
    if (reply.value("result").isObject()) {
        const QJsonObject result = reply.value("result").toObject();
        if (const qint64 now = positiveSeconds(result.value("nowTime"))) {
            record.serverTime = now;
            DateTime::instance()->setServerTime(now * 1000);
        } else {
            const qint64 local = QDateTime::currentMSecsSinceEpoch();
            DateTime::instance()->setServerTime(local);
            qDebug() << "server time from local time:" << local;
        }
        record.appId = result.value("appId").toString();
        record.appKey = result.value("appKey").toString();
        if (result.value("configs").isObject()) {
            const QJsonObject configs = result.value("configs").toObject();
            record.stuIrcId = configs.value("stuIrcId").toString();
            record.ircRooms.append(configs.value("ircRooms").toString());
        }
        if (result.value("rtc").isObject()) {
            const QJsonObject rtc = result.value("rtc").toObject();
            if (rtc.value("student").isObject()) {
                const QJsonObject student = rtc.value("student").toObject();
                record.studentId = student.value("uid").toVariant().toString();
                record.headToken = student.value("token").toString();
                record.psId = student.value("psId").toString();
                record.psPwd = student.value("psPwd").toString();
            }
            if (rtc.value("teacher").isObject()) {
                record.teacherUid = rtc.value("teacher").toObject().value("uid").toInt();
                qDebug() << "info.rtcInfo.reateaUid:" << record.teacherUid;
            }
            if (rtc.value("virtualTeacher").isObject()) {
                record.virtualTeacherUid = rtc.value("virtualTeacher").toObject().value("uid").toInt();
                qDebug() << " info.rtcInfo.virteaUid:" << record.virtualTeacherUid;
            }
        }
    }
    m_roomInfoRead = 1;
}

void LiveListData::passUserToCrashReporter()
{
    const int state = Context::instance()->crashInfoState();
    qDebug() << "LiveListData::setCrashVaultUserInfo" << state;
    auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance());
    if (!app)
        return;
    if (state == 0)
        QTimer::singleShot(10000, this, [app] { app->setCallBackInfo(); });
    else if (state == 2)
        app->setCallBackInfo();
}

void LiveListData::showReminderPage()
{
    const ContextRecord &record = Context::instance()->data();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qDebug() << "no reminder page without widgets:" << record.title;
        return;
    }
    WelcomePageDialog *page = WelcomePageDialog::instance();
    page->setContent(record.title, record.teacherName, record.name);
    page->showUnlessOrdered();
}

void LiveListData::processEnterStatus(int status)
{
    m_entryStatus = status;
    qDebug() << "LiveListData::processEnterStatus" << status;
    switch (status) {
    case 1:
        getModuleData();
        break;
    case 2:
        getInteractTestList();
        break;
    case 4:
        processEnterStatus(5);
        break;
    case 5:
        if (emit downWare())
            emit enterRoomResult(true, QString());
        else
            m_entryStatus = 0;
        break;
    default:
        break;
    }
}

void LiveListData::getModuleData()
{
    auto *helper = new NetworkHelper(this, "void __thiscall LiveListData::getModuleData(void)");
    connect(helper, &NetworkHelper::httpFinished, this, &LiveListData::onGetModuleDataResult);
    const QJsonObject body{{"bizId", m_bizId}, {"planId", m_planId}};
    helper->post(m_initModuleUrl, QJsonDocument(body).toJson(QJsonDocument::Compact), true, 5000);
}

void LiveListData::getInteractTestList()
{
    // The list is built as the service expects it, but the request is not sent.
    QJsonArray testIds;
    const QString ids =
        DataCenter::instance()->m_moduleData.value("materials").toObject().value("testIds").toVariant().toString();
    for (const QString &id : ids.split(','))
        testIds.append(id.toInt());
    const QJsonObject body{{"bizId", m_bizId}, {"planId", m_planId}, {"testIds", testIds}};
    Q_UNUSED(body);
}

void LiveListData::onGetModuleDataResult(bool stat, const QJsonValue &jsonValue, const QString &)
{
    deleteSender();
    if (stat)
        DataCenter::instance()->setModuleData(jsonValue.toObject());
    else
        emit enterRoomResult(false, jsonValue.toObject().value("msg").toVariant().toString());
}

void LiveListData::onGetInteractTestListResult(bool stat, const QJsonValue &, const QString &)
{
    deleteSender();
    if (stat) {
        processEnterStatus(3);
        return;
    }
    const int result = StyledMessageBox::showMessage(tr("Error"), tr("Get interact test failed, continue?"), 6,
                                                     tr("OK"), tr("Cancel"), QString());
    if (result == 2)
        processEnterStatus(4);
}

void LiveListData::onDownloadClose() {}
