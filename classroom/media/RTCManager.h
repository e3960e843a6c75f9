#pragma once
// The lesson's audio and video for the main window: starts and joins the
// engine with the room's token, turns engine events into statuses, forwards
// statistics and network quality, and hands the teacher's video on as a
// 320 x 240 picture (the closed-video picture while the teacher's camera is off).

#include "RgbFrame.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

// The first argument of rtcStatus (carried as int, so that the main window
// connects by signature).
enum RTCStatus {
    RTC_STATUS_JOINED = 1,
    RTC_STATUS_USER_JOINED = 2,
    RTC_STATUS_USER_LEFT = 3,
    RTC_STATUS_ERROR = 4,
};

// Configuration side of a separate media process: created and configured at
// start; only its microphone forwarding takes part in a lesson.
class RTCProcessManager : public QObject {
    Q_OBJECT
public:
    struct StreamRecord {
        QString room, pushName, pullName, text4, text5, text6, text7;
        int width = 0;
        int height = 0;
    };
    explicit RTCProcessManager(QObject *parent = nullptr);

    void setStreamRecord(const StreamRecord &record) { m_stream = record; }
    StreamRecord streamRecord() const { return m_stream; }
    void setStartFlag(bool on) { m_startFlag = on; }
    void setToken(const QString &token) { m_token = token; }
    void enableMic(bool enable);

signals:
    void updataImage(int uid, QImage image);
    void stuVolume(int stuId, int volume);
    void rtcManagerCrashed();
    void rtcStatus(int status, int value);
    void sendRTCStatus(QString data);
    void leaveSuccess();

private:
    QString m_token;
    int m_userId = -1;
    StreamRecord m_stream;
    bool m_joined = false;
    bool m_startFlag = false;
    bool m_secondFlag = false;
};

class RTCManager : public QObject {
    Q_OBJECT
public:
    explicit RTCManager(QObject *parent = nullptr);

    bool init(const QJsonObject &obj);
    void start();
    void startHead();
    static void leaveRoom();
    void rejoinRoom();
    RTCProcessManager *processManager() const { return m_process; }

public slots:
    void enableMic(bool enable);
    void onIoDevicesChanged(QString camera, QString speaker, QString microphone);
    void eventData(QJsonObject obj);
    void onShowImage(RgbFrame frame, int uid);
    void onUpdateImage(int uid, QImage images);
    void onMuteVideoMsg(int uid, bool bState);
    void onRtcProcessCrash();
    void receiveImage(int source, QImage img);

signals:
    void sendImage(int uid, QImage images);
    void errCode();
    void sendpptImage(int uid, QImage images);
    void rtcStatus(int status, int value);
    void notifyMuteVideoMsg(int stuId, bool bState);
    void sendRTCStatus(QJsonObject obj);
    void sendNetStatus(QJsonObject obj);
    void leaveSuccess();

private:
    void onTeacherVideoSwitched(const QJsonObject &obj);

    QString m_headToken;
    QPointer<RTCProcessManager> m_process;
};
