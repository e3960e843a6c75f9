#include "RTCManager.h"
#include "LargeBuffers.h"

#include "ZorRtcEngine.h"

#include <Context.h>
#include <DataCenter.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QTimer>

namespace {

constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;

int teacherUid() { return Context::instance()->data().teacherUid; }
int virtualTeacherUid() { return Context::instance()->data().virtualTeacherUid; }

// Always a picture of its own: a frame's view shares the pooled bytes, and
// scaled() hands back the same data when the size already matches.
QImage toTile(const QImage &image)
{
    if (image.size() == QSize(kTileWidth, kTileHeight))
        return image.copy();
    return image.scaled(kTileWidth, kTileHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

RTCProcessManager::RTCProcessManager(QObject *parent) : QObject(parent) {}

void RTCProcessManager::enableMic(bool enable) { ZorRtcEngine::instance()->enableLocalAudio(enable); }

RTCManager::RTCManager(QObject *parent) : QObject(parent)
{
    // Before the room's frames and pictures start coming and going.
    media::keepLargeBuffersOffHeap();
}

bool RTCManager::init(const QJsonObject &obj)
{
    m_headToken = obj.value("headToken").toString();
    return true;
}

void RTCManager::start()
{
    qInfo() << "start rtc";
    startHead();
}

void RTCManager::startHead()
{
    if (m_process)
        return;
    m_process = new RTCProcessManager(this);
    connect(m_process, &RTCProcessManager::updataImage, this, &RTCManager::onUpdateImage);
    connect(m_process, &RTCProcessManager::rtcManagerCrashed, this, &RTCManager::onRtcProcessCrash);
    connect(m_process, &RTCProcessManager::leaveSuccess, this, &RTCManager::leaveSuccess);

    const QString s = QString::number(QDateTime::currentSecsSinceEpoch());
    RTCProcessManager::StreamRecord record;
    record.room = "zor1v1stuhead" + s;
    record.pushName = "zor1v1stupushhead" + s;
    record.pullName = "zor1v1stupullhead" + s;
    record.text4 = "1";
    record.text5 = "10";
    record.text6 = "1";
    record.text7 = "200";
    record.width = 960;
    record.height = 720;
    m_process->setStreamRecord(record);
    m_process->setStartFlag(true);
    m_process->setToken(m_headToken);
    m_process->setProperty("type", "head");

    MediaInfo info;
    info.type = QStringLiteral("1").toInt();
    info.width = 960;
    info.height = 720;
    info.value1 = 0;
    info.value2 = QStringLiteral("1").toInt();
    info.pullStreamName = record.pullName;
    info.token = m_headToken;
    info.bitrate = QStringLiteral("200").toInt();
    info.fps = QStringLiteral("10").toInt();

    ZorRtcEngine *engine = ZorRtcEngine::instance();
    const bool started = engine->init(info);
    connect(engine, &ZorRtcEngine::sigRemoteVideo, this, &RTCManager::onShowImage, Qt::UniqueConnection);
    connect(engine, &ZorRtcEngine::eventNotify, this, &RTCManager::eventData, Qt::UniqueConnection);
    if (!started) {
        // Without a started engine no event would ever come: say so.
        qWarning() << "rtc engine did not start, code" << engine->lastInitCode();
        emit rtcStatus(RTC_STATUS_ERROR, engine->lastInitCode());
        return;
    }
    engine->enableLocalVideo(true);
    engine->setEngineSwitch(false);
    engine->joinRoom();
}

void RTCManager::leaveRoom() { ZorRtcEngine::instance()->leaveRoom(); }

void RTCManager::rejoinRoom() { ZorRtcEngine::instance()->joinRoom(); }

void RTCManager::enableMic(bool enable)
{
    if (!m_process)
        return;
    qInfo() << "enable mic" << enable;
    m_process->enableMic(enable);
}

void RTCManager::onIoDevicesChanged(QString camera, QString speaker, QString microphone)
{
    Q_UNUSED(camera)  // the device dialog switches the camera itself
    ZorRtcEngine *engine = ZorRtcEngine::instance();
    // An empty name would match the first device: keep the current one.
    if (!microphone.isEmpty())
        engine->changeMic(microphone);
    if (!speaker.isEmpty())
        engine->changeSpeaker(speaker);
}

void RTCManager::eventData(QJsonObject obj)
{
    const QString cmd = obj.value("cmd").toString();
    if (cmd == "001") {
        emit rtcStatus(RTC_STATUS_JOINED, 0);
    } else if (cmd == "022") {
        if (obj.contains("errCode"))
            emit rtcStatus(RTC_STATUS_ERROR, obj.value("errCode").toInt());
    } else if (cmd == "011") {
        if (obj.contains("userId"))
            emit rtcStatus(RTC_STATUS_USER_JOINED, obj.value("userId").toInt());
    } else if (cmd == "012") {
        if (obj.contains("userId"))
            emit rtcStatus(RTC_STATUS_USER_LEFT, obj.value("userId").toInt());
    } else if (cmd == "015") {
        onTeacherVideoSwitched(obj);
    } else if (cmd == "032") {
        emit sendRTCStatus(obj);
    } else if (cmd == "003") {
        emit leaveSuccess();
    } else if (cmd == "034") {
        emit sendNetStatus(obj);
    }
}

void RTCManager::onTeacherVideoSwitched(const QJsonObject &obj)
{
    if (!obj.contains("userId"))
        return;
    const int uid = obj.value("userId").toInt();
    if (uid == 0)
        return;
    const bool muted = obj.value("state").toBool();
    const bool teacher = uid == teacherUid();
    // Only the teacher's own camera decides whether teacher frames are shown.
    if (teacher)
        DataCenter::instance()->setTeacherVideoMuted(muted);
    emit notifyMuteVideoMsg(uid, muted);
    if (!(muted && teacher))
        return;
    const QImage closed =
        QImage(QCoreApplication::applicationDirPath() + "/resources/close_video.png")
            .scaled(kTileWidth, kTileHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);
    QTimer::singleShot(100, this, [this, uid, closed] { emit sendImage(uid, closed); });
}

void RTCManager::onShowImage(RgbFrame frame, int uid)
{
    if (uid != teacherUid() || DataCenter::instance()->teacherVideoMuted() || frame.isNull())
        return;
    emit sendImage(uid, toTile(frame.view()));
}

void RTCManager::onUpdateImage(int uid, QImage images)
{
    if (uid == teacherUid())
        emit sendImage(uid, toTile(images));
    else if (uid == virtualTeacherUid())
        emit sendpptImage(uid, images);
}

void RTCManager::onMuteVideoMsg(int uid, bool bState)
{
    Q_UNUSED(bState)
    qInfo() << "mute video message, uid" << uid;
}

void RTCManager::onRtcProcessCrash()
{
    qWarning() << "crash";
    auto *process = qobject_cast<RTCProcessManager *>(sender());
    if (!process || process != m_process || process->property("type").toString() != "head")
        return;
    // Still inside the process manager's own signal: cut it off and let it go
    // once that signal has returned, then start afresh.
    process->disconnect(this);
    process->deleteLater();
    m_process = nullptr;
    startHead();
}

void RTCManager::receiveImage(int source, QImage img)
{
    Q_UNUSED(source)
    Q_UNUSED(img)
}
