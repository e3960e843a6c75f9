#pragma once
// The enter-room request and its reply: fills the room record and the server
// clock, or shows the service's message when the room cannot be entered.

#include "LiveListManage.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

class LiveListData : public QObject {
    Q_OBJECT
public:
    explicit LiveListData(QObject *parent = nullptr);

    void enterRoom(const QJsonObject &config);
    void enterRoomWithPlan(const LiveListStruct &data);
    void processEnterStatus(int status);
    // Copies the reply's "result" into the room record and sets the clock.
    void GetIiveInfo(const QJsonObject &reply);
    // At room entry: the playback address into the room record, the plan id
    // and start time into DataCenter's live-info record.
    static void fillLiveInfo(const QJsonObject &data);

    QString initModuleUrl() const { return m_initModuleUrl; }
    int entryStatus() const { return m_entryStatus; }
    int roomInfoRead() const { return m_roomInfoRead; }

    // Diagnostic copy of the last reply, in the working directory.
    static const char *const kResultCopyFile;

signals:
    void enterRoomResult(bool index, const QString &message);
    bool downWare();

public slots:
    void onEnterRoomResult(bool stat, const QJsonValue &jsonValue, const QString &errMsg);
    void onGetModuleDataResult(bool stat, const QJsonValue &jsonValue, const QString &errMsg);
    void onGetInteractTestListResult(bool stat, const QJsonValue &jsonValue, const QString &errMsg);
    void onDownloadClose();


private:
    void getModuleData();
    void getInteractTestList();
    void passUserToCrashReporter();
    void showReminderPage();
    void deleteSender();

    QString m_initModuleUrl;
    int m_planId = 0;
    QString m_name, m_startTime, m_endTime, m_reserved, m_enterRoomUrl;
    int m_bizId = 0;
    int m_entryStatus = 0;
    int m_roomInfoRead = -1;
};
