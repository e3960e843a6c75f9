#pragma once
// The student program's application object: message log, working folder,
// font, single-instance lock, translators, style sheets, network back end,
// click tracking and window dragging, and the start-up steps that main()
// runs.

#include <QApplication>
#include <QJsonValue>
#include <QLockFile>
#include <QString>
#include <memory>

#include "EventTrail.h"

class QWidget;

class Application : public QApplication, public track::IPCCallback {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool isRunning();
    static void showRunningBox();
    void loadSettings();
    bool getConfig();
    void requestInfo();
    // True when the consent marker exists; otherwise clears the web caches
    // and returns false.
    static bool isAgreed();
    // Removes the web caches of this program and of the classroom program.
    static void clearCache();
    // Runs the consent dialog; start-up goes on whatever the answer.
    static bool showProtocolDialog();
    // The consent marker: written by the web window after a sign-in.
    static QString consentMarkerPath();
    bool update();
    void showMainWindow();

    int configResult() const { return m_configResult; }
    QString lockFilePath() const;

    bool notify(QObject *receiver, QEvent *event) override;

    // track::IPCCallback: the tracking link's state is not used here.
    void onTrackConnected(bool connected) override;
    void onTrackNotify(int value) override;

    // Where the single-instance lock lives: a per-user folder.
    static QString lockPath();
    // <cache>/zor_kx_student, created: the per-user folder of the lock and
    // the consent marker.
    static QString userCacheDir();
    // [NetConfig] config of setting.ini: "QtNetWorker" anywhere in it picks Qt
    // networking, anything else (or nothing) the curl back end.
    static void chooseNetworkBackEnd();

signals:
    void sigWindowMove(QString wname, int x, int y);

public slots:
    void onGetConfigResult(bool stat, QJsonValue jsonValue, QString errMsg);

private:
    void installTranslators();
    void installStyleSheets();

    std::unique_ptr<QLockFile> m_lockFile;
    int m_configResult = -1;
    QWidget *m_mainWindow = nullptr;
};

// Sends every Qt message to the log library, in pieces of at most 20480 bytes.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);

// Splits a message into the pieces the log library receives (backslashes
// removed, each piece cut to the line buffer with its level prefix).
QList<QByteArray> messagePieces(QtMsgType type, const QString &msg);

// Opens the day's log file <home>/zor_kx_student/logs/student_<time>.txt.
bool createLogFile(QString &logFolder);
