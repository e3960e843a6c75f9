#pragma once
// The classroom program's application object: single-instance lock, network
// back end, the start-up routine, click tracking, the tracking callbacks, the
// crash reporter's identity and the page-turn counter.

#include "EventTrail.h"

#include <QApplication>
#include <QJsonObject>
#include <QString>

class QLockFile;

class SingleApp : public QApplication, public track::IPCCallback {
    Q_OBJECT
public:
    SingleApp(int &argc, char **argv);
    ~SingleApp() override;

    // The start-up routine; false makes main end the process with -1.
    bool startup();

    bool isRunning() const { return m_isRunning; }
    bool lockMode() const { return m_lockMode; }
    void unlock();

    QString olToken() const { return m_olToken; }
    QString olMaiDianUrl() const { return m_olMaiDianUrl; }
    QString thumbsUpListUrl() const { return m_thumbsUpListUrl; }
    QString outRoomUrl() const { return m_outRoomUrl; }
    QString startSingleRecordUrl() const { return m_startSingleRecord; }
    QString stopSingleRecordUrl() const { return m_stopSingleRecord; }
    // The lesson service's base address ("host" of the start parameter).
    QString host() const { return m_host; }
    QString logFilePath() const { return m_logFilePath; }

    // Page-turn counter of one lesson in the per-machine settings file,
    // kept under the plan id. Without an argument: the current lesson's.
    int readTurnPageCount() const;
    int readTurnPageCount(const QString &planId) const;
    void writeTurnPageCount(int count);

    void setCallBackInfo();
    void setTrackInfo();

    // Start parameter and leaving the room.
    bool parseCommandLine();
    void leaveRoom(const QJsonObject &extra);

    bool notify(QObject *receiver, QEvent *event) override;
    void onTrackConnected(bool connected) override;
    void onTrackNotify(int value) override;

    // Process-wide values.
    static const char *appVersion() { return "1.6.7.0"; }
    static QString startParamVersion();
    static void setStartParamVersion(const QString &version);
    // The number that fills the tracking record: the student's id as a
    // number, 0 until the start parameter names one.
    static qint64 userNumber();
    static bool trackReady();
    static QString perMachineSettingsPath();
    static QString lockFilePath();

signals:
    void messageAvailable(QString message);
    void hybridMessage(QString message);

public slots:
    void onWareDownload();
    void onEnterRoomResult(bool state, const QString &msg);

private:
    bool initLog();
    bool checkStartSetting();
    bool makeDataDirs();
    bool installTranslators();
    bool installTranslator(const QString &path);
    QString collectSystemInfo();
    void startCrashVault(const QString &os);
    void setCookie();
    // Step 13 and 14 of the start-up routine.
    void startEnterRoom();
    void sendEnterRoomMessage();

    bool m_isRunning = false;
    QString m_programPath;
    QLockFile *m_lockFile = nullptr;
    int m_argc = 0;
    char **m_argv = nullptr;
    QString m_logFilePath;
    QString m_token;
    QString m_olToken;
    QString m_userId;
    QString m_uid;
    QJsonObject m_enterRoomRequest;
    QString m_evaluationUrl;
    QString m_olMaiDianUrl;
    QString m_thumbsUpListUrl;
    QString m_outRoomUrl;
    QString m_startSingleRecord;
    QString m_stopSingleRecord;
    QString m_host;
    bool m_lockMode = true;
};

// Crash library callback: passes the user's identity once it is known.
void delaySetCrashVaultInfo();
