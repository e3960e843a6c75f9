// The lesson's media room for the simulated real-time engine: a TCP server on
// 127.0.0.1 speaking JSON lines. A client sends {"cmd":"join","token":...};
// a refused token gets {"event":"refused"} and the connection closes, a good
// one {"event":"joined","uid":...} and then the media script
// (app/lessons/media-script.json, or the file named by ZOR_MEDIA_SCRIPT),
// played from the join; "teacher" in a step stands for the teacher's uid.
// {"cmd":"leave"} is answered with {"event":"left"}. The address goes into
// the [rtcmesh] group of <home>/zor_kx_student/setting.ini.
// ZOR_DEVSERVICE_MEDIA=0 leaves the room out. A soak run closes the room now
// and then (every connection ends) and opens it again on the same port.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ScriptTimeline.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class MediaRoom : public QObject {
public:
    explicit MediaRoom(zor::dev::DevService &service) : QObject(&service), m_service(service) {}

    void start()
    {
        const QString path = qEnvironmentVariableIsSet("ZOR_MEDIA_SCRIPT") ? qEnvironmentVariable("ZOR_MEDIA_SCRIPT")
                                                                             : QStringLiteral(ZOR_DEV_MEDIA_SCRIPT);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_steps = QJsonDocument::fromJson(file.readAll()).object().value("steps").toArray();
        else
            qWarning().noquote() << "[devservice] media: no media script:" << path;
        if (!m_server.listen(QHostAddress::LocalHost, 0)) {
            qWarning().noquote() << "[devservice] media room not started:" << m_server.errorString();
            return;
        }
        connect(&m_server, &QTcpServer::newConnection, this, &MediaRoom::onConnection);
        writeClientSettings();
        qInfo().noquote() << "[devservice] media room" << QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort())
                          << "script" << path;
        if (m_service.options().soak) {
            zor::dev::DevService::Restartable restart;
            restart.stop = [this] {
                m_port = m_server.serverPort();
                m_server.close();
                for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
                    socket->abort();
            };
            restart.start = [this] {
                if (!m_server.listen(QHostAddress::LocalHost, m_port))
                    qWarning().noquote() << "[devservice] media room not opened again:" << m_server.errorString();
            };
            m_service.addRestartable(QStringLiteral("media"), restart);
        }
    }

private:
    void writeClientSettings()
    {
        zor::dev::DevService::writeClientSettings("rtcmesh", {{"host", "127.0.0.1"}, {"port", m_server.serverPort()}});
    }

    static void send(QTcpSocket *socket, const QJsonObject &event)
    {
        socket->write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
    }

    void onConnection()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        }
    }

    void onReadyRead(QTcpSocket *socket)
    {
        while (socket->canReadLine()) {
            const QJsonObject msg = QJsonDocument::fromJson(socket->readLine()).object();
            const QString cmd = msg.value("cmd").toString();
            if (cmd == "join")
                onJoin(socket, msg.value("token").toString());
            else if (cmd == "leave") {
                qInfo() << "[devservice] media: student left";
                send(socket, QJsonObject{{"event", "left"}});
                socket->disconnectFromHost();
                return;
            }
        }
        if (socket->bytesAvailable() > 65536)
            socket->abort();
    }

    void onJoin(QTcpSocket *socket, const QString &token)
    {
        const QJsonObject rtc = m_service.lesson().rtc();
        if (token.isEmpty() || token != rtc.value("studentToken").toString()) {
            // The token itself is never logged.
            qInfo() << "[devservice] media: join refused";
            send(socket, QJsonObject{{"event", "refused"}, {"code", 109}, {"msg", "token refused"}});
            socket->disconnectFromHost();
            return;
        }
        qInfo() << "[devservice] media: student joined";
        m_service.soakRecord(QStringLiteral("student media in"));
        send(socket, QJsonObject{{"event", "joined"},
                                 {"uid", rtc.value("studentUid")},
                                 {"room", QString::number(m_service.lesson().planId())}});
        const int teacher = rtc.value("teacherUid").toInt();
        QPointer<QTcpSocket> guard(socket);
        // One timeline per joined student, gone with the socket.
        auto *timeline = new zor::dev::ScriptTimeline(socket);
        for (const QJsonValue &v : qAsConst(m_steps)) {
            const QJsonObject step = v.toObject();
            QJsonObject event = step.value("event").toObject();
            if (event.value("uid").toString() == QLatin1String("teacher"))
                event.insert("uid", teacher);
            timeline->add(step.value("at").toInt(), [guard, event] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    send(guard, event);
            });
        }
        timeline->start();
    }

    zor::dev::DevService &m_service;
    QTcpServer m_server;
    QJsonArray m_steps;
    quint16 m_port = 0;
};

}  // namespace

ZOR_DEV_ROUTES(mediaRoutes)
{
    if (qEnvironmentVariable("ZOR_DEVSERVICE_MEDIA") == QLatin1String("0"))
        return;
    (new MediaRoom(service))->start();
}
