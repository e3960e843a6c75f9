#pragma once
// SEAM: the classroom's main window as far as start-up and the other parts
// of the program reach it (instance(), init(), onEnterRoomResult). Its form,
// modules and reactions come with the main window itself.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QString>
#include <QVariantMap>

class StuMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StuMainWindow(QWidget *parent = nullptr);
    ~StuMainWindow() override;

    // The one main window; null before it is made.
    static StuMainWindow *instance();

    // Set-up after the window is shown.
    void init();

    // The module records of DataCenter's module data, created through the
    // module table and wired to the slots below.
    void initModules();
    bool matchModules(int id, QByteArray &name, QJsonObject &config);

public slots:
    void onEnterRoomResult(bool state, const QString &msg);

    // What modules ask of the window.
    void onUpdateIRCNotice(QByteArray array);
    void onUpdateIRCTopic(QString key, QJsonValue obj);
    void onAddMetaData(QVariantMap datas);
    int onIrcOnlineNum();
    void onLogToUpload(QString logCat, QJsonObject logData);
    // Statuses of the real-time session: 1 joined, 2/3 a user joined/left,
    // 4 engine error with its code.
    void onRtcStatus(int status, int value);

private:
    // Registers the page commands and connects the web bridge to the lesson
    // chat and to the allowed page origins.
    void connectBridge();
    // Makes the real-time session front, wires it and starts it; once.
    void initRtc();

    QObject *m_rtc = nullptr;
    bool m_chatStarted = false;
    int m_lastRtcStatus = -1;
    int m_lastRtcValue = -1;
};
