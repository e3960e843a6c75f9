#pragma once
// Starts the classroom for a live lesson and keeps its control channel.
//
// The start parameter (the page's lesson object plus the program's values)
// goes to the per-user data.json (mode 0600, written whole before the start)
// and never onto the command line; the classroom, started by absolute path
// with no argument, reads it there, and the file is deleted once the
// classroom has connected. The control server listens for this user only and
// accepts only the started child (its peer process id), then stops listening.
// The channel runs one way: JSON lines ended by "\r\n" from the classroom.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>

class QLocalServer;
class QLocalSocket;

class ZorSubProcess : public QObject
{
    Q_OBJECT
public:
    static const char *const kVersion;  // "version" of the start parameter

    explicit ZorSubProcess(QObject *parent = nullptr);
    ~ZorSubProcess() override;

    void startClassroom(const QJsonObject &lesson);

    // The lesson object with the program's thirteen values set.
    static QJsonObject buildStartParameter(const QJsonObject &lesson, const QString &ipcName);
    // "ZSTU_<mmsszzz>_<n>" with the process-wide counter increased first.
    static QString makeControlServerName();
    // The lesson of a class-code answer's "data": its "course_type" and
    // "course_id" (as "planId", only when not 0), not a replay, grade type 0,
    // and the record's enter-room address and host.
    static QJsonObject classCodeLesson(const QJsonObject &data);

    // The classroom program every new starter uses; empty: the application
    // folder's ZorLiveRoomStu. For tests that stand a recorder in.
    static void setDefaultProgram(const QString &program);
    // The classroom program; absolute (the application folder's by default).
    void setProgram(const QString &program) { m_program = program; }
    QString program() const { return m_program; }
    QString serverName() const { return m_serverName; }
    bool isConnected() const { return m_connected; }
    QProcess *child() const { return m_child; }

signals:
    void cmdArrvied(QJsonObject obj);
    void setApplicationVisible(bool visible);
    void notifySwitchEvaluationPage(QJsonObject obj);
    void notifyReset();
    // A classroom that could not be started: the reason, for a message box.
    void startFailed(QString message);

private slots:
    void onNewConnection();
    void onSocketReadyRead();
    void onReadyReadStandardError();
    void onReadyReadStandardOutput();
    void onAppFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void fail(const QString &message);
    void logChildOutput(QByteArray &pending, const QByteArray &block);
    void removeStartFile();

    QString m_program;
    QProcess *m_child = nullptr;
    qint64 m_childPid = 0;
    bool m_connected = false;
    QLocalServer *m_server = nullptr;
    QLocalSocket *m_socket = nullptr;
    QString m_serverName;
    QString m_startFile;
    int m_planId = 0;
    QString m_sid;
    QByteArray m_stdoutTail;
    QByteArray m_stderrTail;
};
