// The smart pen: a pen simulator the classroom's pen library links to, and
// the pen's operation log.
//
// Simulator: TCP on 127.0.0.1, any free port, written as
// setting.ini [InkTablet] simulator = 127.0.0.1:<port>. Each linked pen
// library gets JSON lines (see platform/inktablet/InkTabletLink.h): the
// device's status and name and its size at once, then, when the lesson
// script's teacher plays a {"pen": "write"} step, the handwriting script
// (app/lessons/pen-script.json, or the file named by ZOR_PEN_SCRIPT):
//   {"name": ..., "size": [w, h], "steps": [{"at": ms, "pen": 3},
//    {"at": ms, "points": [[x, y], ...]}, {"at": ms, "status": 3}, ...]}
// "at" counts from the start of the writing. Nothing is read from the link.
// ZOR_DEVSERVICE_PEN=0 leaves the simulator out.
//
// Log: POST /api/live2/log/log/jwoperation takes one report (JSON) and
// answers {"code":0,"msg":"ok"}; the request log keeps it.

#include "DevService.h"
#include "RouteRegistry.h"
#include "ScriptTimeline.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

using zor::http::Request;
using zor::http::Response;

namespace {

class PenSimulator : public QObject {
public:
    explicit PenSimulator(zor::dev::DevService &service) : QObject(&service), m_service(service) {}

    void start()
    {
        const QString path = qEnvironmentVariableIsSet("ZOR_PEN_SCRIPT") ? qEnvironmentVariable("ZOR_PEN_SCRIPT")
                                                                           : QStringLiteral(ZOR_DEV_PEN_SCRIPT);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_script = QJsonDocument::fromJson(file.readAll()).object();
        else
            qWarning().noquote() << "[devservice] pen: no pen script:" << path;
        if (!m_server.listen(QHostAddress::LocalHost, 0)) {
            qWarning().noquote() << "[devservice] pen simulator not started:" << m_server.errorString();
            return;
        }
        connect(&m_server, &QTcpServer::newConnection, this, &PenSimulator::onConnection);
        connect(&m_service, &zor::dev::DevService::teacherStep, this, [this](const QJsonObject &step) {
            if (step.value(QStringLiteral("pen")).toString() == QLatin1String("write"))
                write();
        });
        zor::dev::DevService::writeClientSettings(
            "InkTablet", {{"simulator", QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort())}});
        qInfo().noquote() << "[devservice] pen simulator" << QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort())
                          << "script" << path;
    }

private:
    static void send(QTcpSocket *socket, const QJsonObject &line)
    {
        socket->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }

    void broadcast(const QJsonObject &line)
    {
        for (QTcpSocket *s : qAsConst(m_clients))
            if (s)
                send(s, line);
    }

    void onConnection()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            m_clients.append(socket);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The simulator only talks; anything sent to it is dropped.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            const QJsonArray size = m_script.value(QStringLiteral("size")).toArray();
            send(socket, QJsonObject{{"type", "status"}, {"status", 2}, {"name", name()}});
            send(socket, QJsonObject{{"type", "size"}, {"w", size.at(0).toInt(2000)}, {"h", size.at(1).toInt(3000)}});
            m_service.logEvent(QJsonObject{{"channel", "pen"}, {"event", "linked"}});
        }
    }

    QString name() const { return m_script.value(QStringLiteral("name")).toString(QStringLiteral("ZorPen-SIM")); }

    // Plays the handwriting script to every linked pen library.
    void write()
    {
        const QJsonArray steps = m_script.value(QStringLiteral("steps")).toArray();
        m_service.logEvent(QJsonObject{{"channel", "pen"}, {"event", "writing"}, {"steps", steps.size()}});
        // In order: a pen-up after the point that ends its stroke loses the stroke.
        auto *timeline = new zor::dev::ScriptTimeline(this);
        timeline->setDeleteWhenFinished(true);
        for (const QJsonValue &v : steps) {
            const QJsonObject step = v.toObject();
            QJsonObject line;
            if (step.contains(QStringLiteral("pen")))
                line = QJsonObject{{"type", "pen"}, {"status", step.value(QStringLiteral("pen"))}};
            else if (step.contains(QStringLiteral("points")))
                line = QJsonObject{{"type", "points"}, {"points", step.value(QStringLiteral("points"))}};
            else if (step.contains(QStringLiteral("status")))
                line = QJsonObject{{"type", "status"}, {"status", step.value(QStringLiteral("status"))}, {"name", name()}};
            else
                continue;
            timeline->add(step.value(QStringLiteral("at")).toInt(), [this, line] { broadcast(line); });
        }
        timeline->start();
    }

    zor::dev::DevService &m_service;
    QTcpServer m_server;
    QJsonObject m_script;
    QList<QPointer<QTcpSocket>> m_clients;
};

}  // namespace

ZOR_DEV_ROUTES(penRoutes)
{
    service.route("POST", "/api/live2/log/log/jwoperation", [](const Request &req) {
        QJsonParseError error{};
        QJsonDocument::fromJson(req.body, &error);
        if (error.error != QJsonParseError::NoError)
            return zor::dev::DevService::failure(400, 400, QStringLiteral("report is not JSON"));
        return Response::json(R"({"code":0,"msg":"ok"})");
    });
    if (qEnvironmentVariable("ZOR_DEVSERVICE_PEN") == QLatin1String("0"))
        return;
    (new PenSimulator(service))->start();
}
