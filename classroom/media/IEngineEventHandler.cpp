#include "IEngineEventHandler.h"

#include <QDebug>

namespace {

// Engine ids are unsigned 32-bit; the events carry the signed value.
int userId(unsigned int uid) { return int(uid); }

QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

void IEngineEventHandler::onJoinedRoom(unsigned int uid, const char *room)
{
    qDebug() << "rtc joined room, uid" << uid << "room" << text(room);
    emit eventNotify(QJsonObject{{"cmd", "001"}, {"userId", userId(uid)}});
}

void IEngineEventHandler::onLeaveRoom() { emit eventNotify(QJsonObject{{"cmd", "003"}}); }

void IEngineEventHandler::onUserJoined(unsigned int uid)
{
    emit eventNotify(QJsonObject{{"cmd", "011"}, {"userId", userId(uid)}});
}

void IEngineEventHandler::onUserOffline(unsigned int uid)
{
    emit eventNotify(QJsonObject{{"cmd", "012"}, {"userId", userId(uid)}});
}

void IEngineEventHandler::onConnectionStateChanged(int state, const char *msg)
{
    emit eventNotify(QJsonObject{{"cmd", "018"}, {"state", state}, {"msg", text(msg)}});
}

void IEngineEventHandler::onLastMileQuality(rtc::NETWORK_QUALITY_TYPE quality)
{
    qDebug() << "rtc last mile quality" << int(quality);
    emit eventNotify(QJsonObject{{"cmd", "023"}, {"quality", int(quality)}});
}

void IEngineEventHandler::deviceState(const char *deviceId, int deviceType, int state)
{
    emit eventNotify(QJsonObject{
        {"cmd", "019"}, {"deviceId", text(deviceId)}, {"deviceType", deviceType}, {"deviceState", state}});
}

void IEngineEventHandler::onAudioDeviceStateChanged(const char *deviceId, int deviceType, int state)
{
    deviceState(deviceId, deviceType, state);
}

void IEngineEventHandler::onVideoDeviceStateChanged(const char *deviceId, int deviceType, int state)
{
    deviceState(deviceId, deviceType, state);
}

void IEngineEventHandler::onFirstLocalVideoFrame(int width, int height)
{
    qDebug() << "rtc first local video frame" << width << height;
    emit eventNotify(QJsonObject{{"cmd", "013"}, {"userId", 0}, {"width", width}, {"height", height}});
}

void IEngineEventHandler::onFirstRemoteVideoFrame(unsigned int uid, int width, int height)
{
    qDebug() << "rtc first remote video frame, uid" << uid << width << height;
    emit eventNotify(QJsonObject{{"cmd", "013"}, {"userId", userId(uid)}, {"width", width}, {"height", height}});
}

void IEngineEventHandler::onFirstRemoteAudioFrame(unsigned int uid)
{
    qDebug() << "rtc first remote audio frame, uid" << uid;
    emit eventNotify(QJsonObject{{"cmd", "014"}, {"userId", userId(uid)}});
}

void IEngineEventHandler::onUserMuteVideo(unsigned int uid, bool muted)
{
    emit eventNotify(QJsonObject{{"cmd", "015"}, {"userId", userId(uid)}, {"state", muted}});
}

void IEngineEventHandler::onUserEnableVideo(unsigned int uid, bool enabled)
{
    emit eventNotify(QJsonObject{{"cmd", "016"}, {"userId", userId(uid)}, {"state", !enabled}});
}

void IEngineEventHandler::onUserMuteAudio(unsigned int uid, bool muted)
{
    emit eventNotify(QJsonObject{{"cmd", "035"}, {"userId", userId(uid)}, {"state", muted}});
}

void IEngineEventHandler::onUserPublished(unsigned int uid)
{
    emit eventNotify(QJsonObject{{"cmd", "017"}, {"userId", userId(uid)}});
}

void IEngineEventHandler::onAudioVolumeIndication(unsigned int uid, int volume)
{
    emit eventNotify(QJsonObject{{"cmd", "006"}, {"userId", userId(uid)}, {"volume", volume}});
}

void IEngineEventHandler::onError(rtc::RTC_RET_CODE code, const char *msg)
{
    qDebug() << "rtc error" << int(code) << text(msg);
    emit eventNotify(QJsonObject{{"cmd", "022"}, {"errCode", int(code)}, {"msg", text(msg)}});
}

void IEngineEventHandler::onRtcStats(const rtc::RTCStats *stats)
{
    if (!stats)
        return;
    emit eventNotify(QJsonObject{{"cmd", "032"},
                                 {"rxAudioKBitRate", int(stats->rxAudioKBitRate)},
                                 {"txAudioKBitRate", int(stats->txAudioKBitRate)},
                                 {"rxVideoKBitRate", int(stats->rxVideoKBitRate)},
                                 {"txVideoKBitRate", int(stats->txVideoKBitRate)},
                                 {"cpuAppUsage", stats->cpuAppUsage},
                                 {"cpuTotalUsage", stats->cpuTotalUsage}});
}

void IEngineEventHandler::onNetworkQuality(unsigned int uid, int txQuality, int rxQuality)
{
    qDebug() << "rtc network quality, uid" << uid << txQuality << rxQuality;
    emit eventNotify(QJsonObject{{"cmd", "034"}, {"txQuality", txQuality}, {"rxQuality", rxQuality}});
}
