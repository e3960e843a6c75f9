// The classroom's side of what the student program gives and expects: the
// start parameter, the enter-room request at start-up, the control-channel
// messages, and the end of the classroom.

#include "RoomStartup.h"

#include "Context.h"
#include "ControlMessages.h"
#include "DataCenter.h"
#include "EntryArguments.h"
#include "InkRelay.h"
#include "LiveListManage.h"
#include "NetworkHelper.h"
#include "RecordDataManager.h"
#include "SecretMask.h"
#include "SingleApp.h"
#include "StartParameter.h"
#include "StuMainWindow.h"
#include "Utils.h"
#include "WinCompat.h"
#include "ZorIpcClient.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// How long the classroom waits, at its end, for the leave message to leave.
constexpr int kLeaveMessageWaitMs = 2000;

}  // namespace

namespace RoomStartup {

void connectEnterRoomResult(StuMainWindow *window)
{
    QObject::connect(LiveListManage::instance(), SIGNAL(enterRoomResult(bool, const QString &)), window,
                     SLOT(onEnterRoomResult(bool, const QString &)));
}

}  // namespace RoomStartup

bool SingleApp::parseCommandLine()
{
    const QStringList args = arguments();
    qDebug() << "bool __thiscall SingleApp::parseCommandLine(void)" << "commandLine arg is" << args.size();
    QByteArray param;
    // Without an argument the student program's file in the per-user folder.
    QString loadError;
    if (!startparam::loadBytes(EntryArguments::realArguments(args), zor::win::startParameterFile(), &param,
                               &loadError)) {
        qDebug().noquote() << "Could not open data json:" << loadError;
        return false;
    }
    // The tokens never reach a file or the log; a parameter that is not a
    // JSON object is described, not echoed.
    const QString notObject = startparam::describeNonObject(param);
    if (notObject.isEmpty()) {
        const QByteArray masked = startparam::masked(param);
        QFile copy(QStringLiteral("test_pelmora_enterRoom.json"));
        if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copy.write(masked);
        qDebug().noquote() << "Param is:" << QString::fromUtf8(masked);
    } else {
        qWarning().noquote() << "Param is:" << notObject;
    }

    const QJsonObject object = startparam::parseObject(param);
    const StartParameter p = StartParameter::read(object, Context::instance()->data());
    m_startSingleRecord = p.startSingleRecord;
    m_stopSingleRecord = p.stopSingleRecord;
    m_olMaiDianUrl = p.olMaiDianUrl;
    m_thumbsUpListUrl = p.thumbsUpListUrl;
    m_outRoomUrl = p.outRoomUrl;
    m_olToken = p.olToken;
    m_token = p.token;
    setStartParamVersion(p.version);
    m_host = p.host;
    m_userId = p.userId;
    m_uid = p.uid;
    p.storeIn(DataCenter::instance());
    zor::network::NetworkHelper::setServiceHosts(p.serviceHosts);
    qDebug() << "m_token+++" << (m_token.isEmpty() ? QString() : QString(zor::log::secretMask())) << "m_version:"
             << p.version << m_uid << m_userId;
    if (!p.ipcName.isEmpty())
        ZorIpcClient::instance()->connectToServer(p.ipcName);
    m_enterRoomRequest = p.enterRoomRequest;
    qDebug().noquote() << "bool __thiscall SingleApp::parseCommandLine(void)"
                       << QString::fromUtf8(QJsonDocument(zor::log::maskSecrets(m_enterRoomRequest).toObject())
                                                .toJson(QJsonDocument::Compact));
    if (trackReady())
        setTrackInfo();
    return true;
}

void SingleApp::startEnterRoom()
{
    qDebug() << "startEnterRoom()";
    connect(LiveListManage::instance(), &LiveListManage::enterRoomResult, this, &SingleApp::onEnterRoomResult);
    LiveListManage::instance()->create(m_enterRoomRequest, nullptr);
}

void SingleApp::sendEnterRoomMessage()
{
    ZorIpcClient::instance()->sendMessage(controlmsg::enterRoom());
}

void SingleApp::onEnterRoomResult(bool state, const QString &msg)
{
    qDebug() << "void __thiscall SingleApp::onEnterRoomResult(bool,const class QString &)" << state << msg;
    if (!state)
        Utils::clearProcess();  // no leave message: the student program sees the process end
}

void SingleApp::leaveRoom(const QJsonObject &extra)
{
    // The scribble link is closed before the student program hears of the
    // end (stopTcpWorker returns once the link is down).
    if (InkRelaySdk::InkRelay *worker = InkRelaySdk::InkRelay::instance())
        worker->stopTcpWorker();
    const QString sid = RecordDataManager::instance()->getSid();  // empty until a start report was answered
    const QJsonObject message = controlmsg::leaveRoom(extra, m_evaluationUrl, sid);
    ZorIpcClient *ipc = ZorIpcClient::instance();
    ipc->sendMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
    // The process ends by force right after this: give the bytes a bounded
    // chance to reach the student program first.
    if (ipc->hasSocket() && !ipc->waitForWritten(kLeaveMessageWaitMs))
        qWarning() << "leave message not confirmed written to" << ipc->serverName();
    qDebug() << "Exit from top setting";
    unlock();
    Utils::clearProcess();
}
