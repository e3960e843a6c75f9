// The lesson's chat: a private ngircd on 127.0.0.1 whose password is the
// lesson's chat password, a history bot, and the lesson's teacher playing a
// lesson script (tools/devservice/irc/lesson-script.json, or the file named by
// ZOR_LESSON_SCRIPT). The server's address goes into the [irc] group of
// <home>/zor_kx_student/setting.ini, where the classroom reads it.
// ZOR_DEVSERVICE_CHAT=0 leaves the chat out.
// A soak run plays the soak lesson instead (SoakLesson.h): the teacher holds
// its notices while the student is out of the rooms and writes each one it
// gives the server into the soak ledger; the soak stops the chat server (the
// teacher pausing just before) and starts it again on the same port.

#include "ChatPeers.h"
#include "DevService.h"

#include <QJsonDocument>
#include "NgircdServer.h"
#include "RouteRegistry.h"

#include <QDebug>
#include <QJsonArray>
#include <QTimer>

namespace {

class LessonChat : public QObject {
public:
    explicit LessonChat(zor::dev::DevService &service) : QObject(&service), m_service(service) {}

    void start()
    {
        const QJsonObject chat = m_service.lesson().chat();
        const QString password = chat.value("psPwd").toString();
        const QString rooms = chat.value("ircRooms").toString();
        if (rooms.isEmpty()) {
            qWarning().noquote() << "[devservice] chat: the lesson has no rooms";
            return;
        }
        m_server.setPassword(password);
        QString error;
        if (!m_server.start(5000, &error)) {
            qWarning().noquote() << "[devservice] chat server not started:" << error;
            return;
        }
        writeClientSettings();

        zor::dev::ChatLogin login;
        login.port = m_server.port();
        login.password = password;
        login.rooms = QStringList{rooms};
        login.nick = QStringLiteral("zor_history");
        m_bot.start(login);

        const auto &soak = m_service.options().soak;
        const QString script = soak                                         ? QStringLiteral("(soak)")
                               : qEnvironmentVariableIsSet("ZOR_LESSON_SCRIPT") ? qEnvironmentVariable("ZOR_LESSON_SCRIPT")
                                                                                : QStringLiteral(ZOR_DEV_LESSON_SCRIPT);
        if (soak) {
            m_teacher.setScript(zor::dev::soakScript(*soak));
            startSoak();
        } else if (!m_teacher.loadScript(script, &error)) {
            qWarning().noquote() << "[devservice] chat: no lesson script:" << error;
            return;
        }
        // Courseware addresses in the script name this service's own pages, and
        // note pages its lesson.
        const QByteArray text = QJsonDocument(m_teacher.script()).toJson(QJsonDocument::Compact);
        m_teacher.setScript(QJsonDocument::fromJson(
                                QByteArray(text)
                                    .replace("@SERVICE_HTTPS@", m_service.httpsBase().toUtf8())
                                    .replace("@PLAN_ID@", QByteArray::number(m_service.lesson().planId())))
                                .object());
        login.nick = QStringLiteral("t_5_%1_%2").arg(m_service.lesson().planId()).arg(m_service.lesson().teacherId());
        if (soak) {
            // The soak's rates, and a queue flushed after an outage, without
            // pacing delays of their own.
            login.burstLines = 50;
            login.lineIntervalMs = 5;
        }
        connect(&m_teacher, &zor::dev::TeacherSimulator::stepPlayed, &m_service,
                [this](int, const QJsonObject &step) { emit m_service.teacherStep(step); });
        m_teacher.start(login);
        qInfo().noquote() << "[devservice] chat" << QStringLiteral("127.0.0.1:%1").arg(m_server.port()) << "room"
                          << rooms << "teacher" << login.nick << "script" << script;
    }

private:
    void startSoak()
    {
        m_teacher.setHoldWhileStudentAway(true);
        connect(&m_teacher, &zor::dev::TeacherSimulator::begun, &m_service,
                &zor::dev::DevService::lessonScriptBegan);
        connect(&m_teacher, &zor::dev::TeacherSimulator::noticeSent, this, [this](const QJsonObject &notice) {
            if (notice.contains("seq"))
                m_service.soakRecord(QStringLiteral("notice %1").arg(notice.value("seq").toInt()));
        });
        connect(&m_teacher, &zor::dev::TeacherSimulator::studentArrived, this,
                [this] { m_service.soakRecord(QStringLiteral("student chat in")); });
        connect(&m_teacher, &zor::dev::TeacherSimulator::finished, this,
                [this] { m_service.soakRecord(QStringLiteral("soak end")); });
        zor::dev::DevService::Restartable restart;
        restart.stop = [this] {
            // What the teacher sent has reached the student before the
            // server goes; what it says meanwhile waits for the student.
            m_teacher.setPaused(true);
            QTimer::singleShot(500, this, [this] { m_server.stop(); });
        };
        restart.start = [this] {
            QString why;
            if (!m_server.start(5000, &why))
                qWarning().noquote() << "[devservice] chat server not started again:" << why;
            m_teacher.setPaused(false);
        };
        m_service.addRestartable(QStringLiteral("chat"), restart);
    }

    void writeClientSettings()
    {
        zor::dev::DevService::writeClientSettings(
            "irc", {{"host", m_server.host()}, {"port", m_server.port()}, {"tls", false}, {"historyBot", "zor_history"}});
    }

    zor::dev::DevService &m_service;
    zor::dev::NgircdServer m_server;
    zor::dev::HistoryBot m_bot;
    zor::dev::TeacherSimulator m_teacher;
};

}  // namespace

ZOR_DEV_ROUTES(chatRoutes)
{
    if (qEnvironmentVariable("ZOR_DEVSERVICE_CHAT") == QLatin1String("0"))
        return;
    (new LessonChat(service))->start();
}
