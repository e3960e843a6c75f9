// The lesson's chat: a private ngircd on 127.0.0.1 whose password is the
// lesson's chat password, a history bot, and the lesson's teacher playing a
// lesson script (tools/devservice/irc/lesson-script.json, or the file named by
// ZOR_LESSON_SCRIPT). The server's address goes into the [irc] group of
// <home>/zor_kx_student/setting.ini, where the classroom reads it.
// ZOR_DEVSERVICE_CHAT=0 leaves the chat out.

#include "ChatPeers.h"
#include "DevService.h"

#include <QJsonDocument>
#include "NgircdServer.h"
#include "RouteRegistry.h"

#include <QDebug>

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

        const QString script = qEnvironmentVariableIsSet("ZOR_LESSON_SCRIPT")
                                   ? qEnvironmentVariable("ZOR_LESSON_SCRIPT")
                                   : QStringLiteral(ZOR_DEV_LESSON_SCRIPT);
        if (!m_teacher.loadScript(script, &error)) {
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
        connect(&m_teacher, &zor::dev::TeacherSimulator::stepPlayed, &m_service,
                [this](int, const QJsonObject &step) { emit m_service.teacherStep(step); });
        m_teacher.start(login);
        qInfo().noquote() << "[devservice] chat" << QStringLiteral("127.0.0.1:%1").arg(m_server.port()) << "room"
                          << rooms << "teacher" << login.nick << "script" << script;
    }

private:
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
