#pragma once
// The local development service: the lesson service's HTTP API on 127.0.0.1
// (HTTPS with its own certificate, and plain HTTP), a stand-in for the student
// program's control server, and a log of everything it receives with the
// credentials masked.

#include "HttpServer.h"
#include "Lesson.h"
#include "SoakLesson.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QLocalServer;
class QLocalSocket;

namespace zor::dev {

struct Options {
    QString stateDir;        // addresses, start parameter, request log
    QString appDir;          // the programs' folder: ca-bundle.crt goes here
    QString lessonFile;      // optional JSON overlay of the built-in lesson
    quint16 httpsPort = 0;   // 0: any free port
    quint16 httpPort = 0;
    QString ipcName;         // control server name; empty: made from the pid
    bool controlServer = true;
    bool plainUrls = false;  // start parameter URLs over http instead of https
    bool autoEnter = false;  // the start page signs in and enters class by itself
    std::optional<SoakPlan> soak;  // play a soak lesson with restarts (SoakLesson.h)
};

class DevService : public QObject {
    Q_OBJECT
public:
    explicit DevService(Options options, QObject *parent = nullptr);
    ~DevService() override;

    bool start(QString *error = nullptr);
    void stop();

    // One route on both servers (HTTPS and plain HTTP).
    void route(const QByteArray &method, const QString &path, http::Handler handler);
    void routePrefix(const QByteArray &method, const QString &prefix, http::Handler handler);

    QString httpsBase() const;
    QString httpBase() const;
    // The URL the programs are given for a path (HTTPS unless plainUrls).
    QString serviceUrl(const QString &path) const;
    Lesson &lesson() { return m_lesson; }
    const Lesson &lesson() const { return m_lesson; }
    bool tokenMatches(const QString &token) const;
    QString ipcName() const { return m_options.ipcName; }
    // Folders and ports as started, for route sets that run more than HTTP.
    const Options &options() const { return m_options; }

    // What the student program would hand the classroom for this lesson.
    QJsonObject startParameter() const;

    QString addressFile() const;
    QString startParameterFile() const;
    QString requestLogFile() const;
    QString caBundleFile() const;

    // Everything received, unmasked (for tests in the same process).
    QList<http::Request> requests() const { return m_requests; }
    QList<QJsonObject> requestLog() const { return m_log; }
    QList<QJsonObject> controlMessages() const { return m_controlMessages; }

    // Requests under this path carry credentials in their bodies: the
    // request log keeps only their size.
    void hideBodiesUnder(const QString &pathPrefix) { m_hiddenBodies.append(pathPrefix); }

    // Adds an entry (with its time) to the request log, for services that
    // are not HTTP (the scribble relay). No credentials in `entry`.
    void logEvent(const QJsonObject &entry);

    // Soak runs. A server the soak stops and starts again registers itself
    // here: stop() takes it away (its clients see the connection end), start()
    // brings it back on the same address.
    struct Restartable {
        std::function<void()> stop;
        std::function<void()> start;
    };
    void addRestartable(const QString &name, Restartable restartable);
    // Stops a registered server now and starts it again after the plan's
    // time away (what the soak does on its schedule).
    void restartServer(const QString &name);
    // One line of the soak ledger (nothing when not soaking).
    void soakRecord(const QString &line);
    QString soakLedgerFile() const;
    // The teacher has begun the lesson script: the soak's restarts are timed
    // from here.
    void lessonScriptBegan();

    // {"code":code,"msg":msg} with the HTTP status.
    static http::Response failure(int httpStatus, int code, const QString &msg);
    // Writes values into one group of <home>/zor_kx_student/setting.ini, where
    // the programs read the addresses of the service's servers.
    static void writeClientSettings(const QString &group, const QVariantMap &values);

signals:
    void requestLogged(const QJsonObject &entry);
    void controlMessage(const QJsonObject &message);
    // A step of the teacher's lesson script was played (the relay draws
    // the teacher's "ink" steps).
    void teacherStep(const QJsonObject &step);

private:
    void logRequest(const http::Request &req);
    void appendLog(const QJsonObject &entry);
    void onControlConnection();
    void onControlData(QLocalSocket *socket);
    bool writeFiles(QString *error);

    Options m_options;
    Lesson m_lesson;
    http::Server m_https;
    http::Server m_http;
    QLocalServer *m_controlServer = nullptr;
    QList<http::Request> m_requests;
    QList<QJsonObject> m_log;
    QList<QJsonObject> m_controlMessages;
    QStringList m_hiddenBodies;
    QHash<QString, Restartable> m_restartables;
    std::unique_ptr<QFile> m_soakLedger;
    bool m_soakBegan = false;
};

}  // namespace zor::dev
