// The scribble relay: the server the classroom's scribble worker keeps its
// link with (wire format in platform/inkrelay/InkWire.h). TCP on 127.0.0.1,
// any free port; the address goes into the [inkrelay] group of
// <home>/zor_kx_student/setting.ini, where the worker reads it.
//
// A login names the lesson (plan id) and the user and is signed with the
// installation's sign secret (config.ini [inkrelay] signSecret, beside the
// programs' folder; written there, 15 random characters, when missing).
// Rooms are kept by plan id; only the service's lesson is accepted. Every
// packet goes to everyone in the room, the sender included, and is kept per
// page for replays. A second login of one user ends the older connection
// with a kick-out. ZOR_DEVSERVICE_INKRELAY=0 leaves the relay out.
//
// The teacher of the lesson script draws through the relay: an "ink" step
// ({"coursewareId", "pageId", "strokes": [[[x, y], ...], ...], "laser":
// [[x, y], ...], "undo": true}, points on a 960 x 720 board) becomes the
// teacher's pen records in phases (start, moves, end), laser positions and
// a stroke undo, sent to the room and kept for replays like any packet.
// Shapes in the same step: "shapes": [{"kind": "line" | "dash" | "arrow" |
// "triangle" | "rect" | "ellipse" | "text" | "picture", "id", "points":
// [[x, y], ...], "color", "penWidth", "text", "fontSize", "url"}] drawn as
// elements, "move": [{"id", "kind", "points"}] as updates, "delete": [ids],
// and "clear": true. "@SERVICE_HTTPS@" in a picture's address is the
// service's HTTPS origin, which the step also writes as the classroom's
// [whiteboard] imageOrigins.
// A soak run writes each teacher stroke's graphic id into the soak ledger and
// restarts the relay now and then: every connection ends, nothing is heard
// for a while, then the relay listens on its port again with the pages it
// kept (what the teacher drew meanwhile included).

#include "DevService.h"
#include "GraphicsData.h"
#include "InkWire.h"
#include "PayloadCodec.h"
#include "RouteRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLockFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

using inkwire::Frame;
using inkwire::FrameType;

constexpr int kFlushWaitMs = 3000;

// config.ini [inkrelay] signSecret of the installation the programs run
// from; a fresh random one is stored when there is none. Locked, since
// several services may start at once against one programs' folder.
QString loadOrCreateSignSecret(const QString &appDir, QString *error)
{
    const QString configFile = QDir(appDir).absoluteFilePath(QStringLiteral("../config.ini"));
    // Not "<file>.lock": QSettings takes that one itself while writing.
    QLockFile lock(configFile + QStringLiteral(".secret-lock"));
    if (!lock.tryLock(5000)) {
        *error = QStringLiteral("cannot lock ") + configFile;
        return QString();
    }
    QSettings s(QDir::cleanPath(configFile), QSettings::IniFormat);
    const QString key = QStringLiteral("inkrelay/signSecret");
    QString secret = s.value(key).toString();
    if (!secret.isEmpty())
        return secret;
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    for (int i = 0; i < inkwire::kSignSecretLength; ++i)
        secret += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))]);
    s.setValue(key, secret);
    s.sync();
    if (s.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write ") + configFile;
        return QString();
    }
    return secret;
}

class ScribbleRelay : public QObject {
public:
    explicit ScribbleRelay(zor::dev::DevService &service) : QObject(&service), m_service(service) {}

    ~ScribbleRelay() override
    {
        // Before the rooms go: a socket closed later would report to them.
        for (Client *c : qAsConst(m_clients)) {
            if (c->socket) {
                c->socket->disconnect(this);
                delete c->socket;
            }
            delete c;
        }
    }

    void start()
    {
        QString error;
        m_secret = loadOrCreateSignSecret(m_service.options().appDir, &error);
        if (m_secret.isEmpty()) {
            qWarning().noquote() << "[devservice] inkrelay not started:" << error;
            return;
        }
        connect(&m_server, &QTcpServer::newConnection, this, &ScribbleRelay::onNewConnection);
        connect(&m_service, &zor::dev::DevService::teacherStep, this, &ScribbleRelay::onTeacherStep);
        if (!m_server.listen(QHostAddress::LocalHost, 0)) {
            qWarning().noquote() << "[devservice] inkrelay not started:" << m_server.errorString();
            return;
        }
        writeClientSettings();
        qInfo().noquote() << "[devservice] inkrelay" << QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
        if (m_service.options().soak) {
            zor::dev::DevService::Restartable restart;
            restart.stop = [this] { goAway(); };
            restart.start = [this] { comeBack(); };
            m_service.addRestartable(QStringLiteral("relay"), restart);
        }
    }

private:
    void goAway()
    {
        m_port = m_server.serverPort();
        m_server.close();
        const QList<Client *> clients = m_clients;
        for (Client *c : clients)
            drop(c, QStringLiteral("relay restarting"));
    }

    void comeBack()
    {
        if (!m_server.listen(QHostAddress::LocalHost, m_port))
            qWarning().noquote() << "[devservice] inkrelay not started again:" << m_server.errorString();
    }

    struct Client {
        QTcpSocket *socket = nullptr;
        inkwire::FrameReader reader;
        inkwire::Login login;
        bool loggedIn = false;
        QByteArray coursewareId;  // the page the user says it is on
        QByteArray pageId;
    };
    // Kept packets of one page, in arrival order.
    using Page = QList<PacketContent>;
    struct Room {
        QList<Client *> clients;
        QHash<QString, Page> pages;
    };

    void writeClientSettings()
    {
        zor::dev::DevService::writeClientSettings(
            QStringLiteral("inkrelay"),
            {{QStringLiteral("host"), m_server.serverAddress().toString()}, {QStringLiteral("port"), m_server.serverPort()}});
    }

    void note(const QString &event, const Client *c, const QString &detail = QString())
    {
        QJsonObject entry{{"channel", "inkrelay"}, {"event", event}};
        if (c && !c->login.userId.isEmpty())
            entry.insert("user", c->login.userId);
        if (!detail.isEmpty())
            entry.insert("detail", detail);
        m_service.logEvent(entry);
    }

    void onNewConnection()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto *c = new Client;
            c->socket = socket;
            m_clients.append(c);
            socket->setParent(this);
            socket->setReadBufferSize(qint64(inkwire::kMaxFrameBytes) + 64 * 1024);
            connect(socket, &QTcpSocket::readyRead, this, [this, c] { onData(c); });
            connect(socket, &QTcpSocket::disconnected, this, [this, c] { drop(c, QStringLiteral("closed")); });
        }
    }

    void send(Client *c, const Frame &f)
    {
        const QByteArray bytes = inkwire::encodeFrame(f);
        if (!bytes.isEmpty())
            c->socket->write(bytes);
    }

    void onData(Client *c)
    {
        QTcpSocket *socket = c->socket;
        c->reader.append(socket->readAll());
        Frame f;
        while (c->socket && c->reader.next(f)) {
            if (!handle(c, f))
                return;  // c is gone
        }
        if (c->reader.failed())
            drop(c, QStringLiteral("bad frame: ") + c->reader.error());
    }

    // False when the client was dropped.
    bool handle(Client *c, const Frame &f)
    {
        if (!c->loggedIn) {
            if (f.type != FrameType::Login) {
                drop(c, QStringLiteral("frame before login"));
                return false;
            }
            return login(c, f.login);
        }
        switch (f.type) {
        case FrameType::Packet:
            relay(c, f.packet);
            return true;
        case FrameType::Replay:
            replay(c, f);
            return true;
        case FrameType::Page:
            c->coursewareId = f.coursewareId;
            c->pageId = f.pageId;
            return true;
        case FrameType::Close:
            drop(c, QStringLiteral("class closed"));
            return false;
        default:
            drop(c, QStringLiteral("unexpected ") + QLatin1String(inkwire::frameTypeName(f.type)));
            return false;
        }
    }

    bool login(Client *c, const inkwire::Login &l)
    {
        inkwire::LoginCode code = inkwire::LoginAccepted;
        QString why;
        if (l.userId.isEmpty() || l.planUserId != l.liveId + l.userId) {
            code = inkwire::LoginMalformed;
            why = QStringLiteral("malformed login");
        } else if (l.liveId != QString::number(m_service.lesson().planId())) {
            code = inkwire::LoginUnknownLesson;
            why = QStringLiteral("no such lesson");
        } else if (l.signature != inkwire::signature(l.liveId, l.userId, m_secret)) {
            code = inkwire::LoginBadSignature;
            why = QStringLiteral("bad signature");
        }
        Frame reply;
        reply.type = FrameType::LoginReply;
        reply.code = code;
        reply.text = code == inkwire::LoginAccepted ? QStringLiteral("ok") : why;
        if (code != inkwire::LoginAccepted) {
            c->login.userId = l.userId;
            send(c, reply);
            drop(c, QStringLiteral("refused: ") + why, true);
            return false;
        }
        Room &room = m_rooms[l.liveId];
        // One link per user: the newest wins.
        const QList<Client *> others = room.clients;
        for (Client *old : others) {
            if (old->login.userId == l.userId) {
                Frame kick;
                kick.type = FrameType::KickOut;
                kick.text = QStringLiteral("logged in elsewhere");
                send(old, kick);
                drop(old, QStringLiteral("kicked out"), true);
            }
        }
        c->login = l;
        c->loggedIn = true;
        room.clients.append(c);
        send(c, reply);
        note(QStringLiteral("login"), c);
        m_service.soakRecord(QStringLiteral("student relay in"));
        return true;
    }

    void relay(Client *from, PacketContent packet)
    {
        // The author is who logged in, whatever the packet claims.
        packet.userId = from->login.userId.toUtf8();
        Frame out;
        out.type = FrameType::ReplayPacket;
        out.packet = packet;
        if (inkwire::encodeFrame(out).isEmpty()) {
            note(QStringLiteral("packet refused"), from, QStringLiteral("too large to replay"));
            return;
        }
        distribute(from->login.liveId, packet);
    }

    void distribute(const QString &liveId, const PacketContent &packet)
    {
        Room &room = m_rooms[liveId];
        room.pages[pageKey(packet.coursewareId, packet.pageId)].append(packet);
        Frame out;
        out.type = FrameType::Packet;
        out.packet = packet;
        const QByteArray bytes = inkwire::encodeFrame(out);
        for (Client *c : qAsConst(room.clients))
            c->socket->write(bytes);
    }

    // The teacher's records of one "ink" step of the lesson script.
    void onTeacherStep(const QJsonObject &step)
    {
        const QJsonObject ink = step.value(QStringLiteral("ink")).toObject();
        if (ink.isEmpty())
            return;
        const QString liveId = QString::number(m_service.lesson().planId());
        GraphicsData d;
        d.coursewareId = ink.value(QStringLiteral("coursewareId")).toString().toUtf8();
        d.pageId = ink.value(QStringLiteral("pageId")).toString().toUtf8();
        d.srcWidth = 960;
        d.srcHeight = 720;
        d.graphicsType = GraphicsKind::Pen;
        d.penWidth = qint16(ink.value(QStringLiteral("penWidth")).toInt(4));
        d.color = ink.value(QStringLiteral("color")).toString(QStringLiteral("e53935")).toInt(nullptr, 16);
        auto points = [](const QJsonArray &a) {
            QVector<QPointF> out;
            for (const QJsonValue &v : a)
                out.append(QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble()));
            return out;
        };
        int sent = 0;
        for (const QJsonValue &s : ink.value(QStringLiteral("strokes")).toArray()) {
            const QVector<QPointF> pts = points(s.toArray());
            if (pts.size() < 2)
                continue;
            d.actionType = GraphicsAction::Draw;
            d.graphicId = ++m_teacherGraphicId;
            m_service.soakRecord(QStringLiteral("stroke %1").arg(d.graphicId));
            d.phase = StrokePhase::Start;
            d.points = {pts.first()};
            sendAsTeacher(liveId, d);
            for (int i = 1; i < pts.size() - 1; i += 4) {
                d.phase = StrokePhase::Move;
                d.points = pts.mid(i, qMin(4, pts.size() - 1 - i));
                sendAsTeacher(liveId, d);
            }
            d.phase = StrokePhase::End;
            d.points = {pts.last()};
            sendAsTeacher(liveId, d);
            ++sent;
        }
        for (const QPointF &p : points(ink.value(QStringLiteral("laser")).toArray())) {
            d.actionType = GraphicsAction::Laser;
            d.phase = StrokePhase::Move;
            d.points = {p};
            sendAsTeacher(liveId, d);
        }
        sent += sendShapes(liveId, ink, d);
        if (ink.value(QStringLiteral("undo")).toBool()) {
            d.actionType = GraphicsAction::PenUndo;
            d.points.clear();
            d.graphicId = ++m_teacherGraphicId;
            sendAsTeacher(liveId, d);
        }
        note(QStringLiteral("teacher ink"), nullptr,
             QStringLiteral("%1 strokes on %2").arg(sent).arg(pageKey(d.coursewareId, d.pageId)));
    }

    static qint16 shapeKind(const QString &name)
    {
        static const QHash<QString, qint16> kinds = {
            {"line", GraphicsKind::Line},     {"dash", GraphicsKind::DashLine}, {"arrow", GraphicsKind::ArrowLine},
            {"triangle", GraphicsKind::Triangle}, {"rect", GraphicsKind::Rect}, {"ellipse", GraphicsKind::Ellipse},
            {"text", GraphicsKind::Text},     {"picture", GraphicsKind::Image}};
        return kinds.value(name, 0);
    }

    // The shape parts of an "ink" step; returns how many records went out.
    int sendShapes(const QString &liveId, const QJsonObject &ink, const GraphicsData &page)
    {
        int sent = 0;
        auto points = [](const QJsonArray &a) {
            QVector<QPointF> out;
            for (const QJsonValue &v : a)
                out.append(QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble()));
            return out;
        };
        auto element = [&](const QJsonObject &o, qint16 action) {
            GraphicsData d;
            d.actionType = action;
            d.coursewareId = page.coursewareId;
            d.pageId = page.pageId;
            d.srcWidth = 960;
            d.srcHeight = 720;
            d.phase = StrokePhase::End;
            d.graphicId = o.value(QStringLiteral("id")).toInt();
            d.graphicsType = shapeKind(o.value(QStringLiteral("kind")).toString());
            d.penWidth = qint16(o.value(QStringLiteral("penWidth")).toInt(3));
            d.color = o.value(QStringLiteral("color")).toString(QStringLiteral("1e88e5")).toInt(nullptr, 16);
            d.points = points(o.value(QStringLiteral("points")).toArray());
            if (d.graphicsType == GraphicsKind::Text) {
                d.text = o.value(QStringLiteral("text")).toString().toUtf8();
                d.fontSize = qint16(o.value(QStringLiteral("fontSize")).toInt(16));
            }
            if (d.graphicsType == GraphicsKind::Image) {
                const QString base = m_service.httpsBase();
                zor::dev::DevService::writeClientSettings(QStringLiteral("whiteboard"),
                                                          {{QStringLiteral("imageOrigins"), base}});
                d.url = o.value(QStringLiteral("url")).toString().replace(QStringLiteral("@SERVICE_HTTPS@"), base).toUtf8();
            }
            return d;
        };
        for (const QJsonValue &v : ink.value(QStringLiteral("shapes")).toArray()) {
            const GraphicsData d = element(v.toObject(), GraphicsAction::Draw);
            if (d.graphicsType == 0 || d.graphicId <= 0)
                continue;
            m_teacherGraphicId = qMax(m_teacherGraphicId, d.graphicId);
            sendAsTeacher(liveId, d);
            ++sent;
        }
        for (const QJsonValue &v : ink.value(QStringLiteral("move")).toArray()) {
            const GraphicsData d = element(v.toObject(), GraphicsAction::Update);
            if (d.graphicsType == 0)
                continue;
            sendAsTeacher(liveId, d);
            ++sent;
        }
        const QJsonArray deleted = ink.value(QStringLiteral("delete")).toArray();
        if (!deleted.isEmpty()) {
            GraphicsData d = element(QJsonObject{{"id", deleted.first().toInt()}, {"kind", "line"}}, GraphicsAction::Delete);
            for (const QJsonValue &id : deleted)
                d.idList.append(id.toInt());
            sendAsTeacher(liveId, d);
            ++sent;
        }
        if (ink.value(QStringLiteral("clear")).toBool()) {
            GraphicsData d = element(QJsonObject{{"id", ++m_teacherGraphicId}}, GraphicsAction::Clear);
            sendAsTeacher(liveId, d);
            ++sent;
        }
        return sent;
    }

    void sendAsTeacher(const QString &liveId, const GraphicsData &d)
    {
        PacketContent p;
        p.actionType = d.actionType;
        p.coursewareId = d.coursewareId;
        p.pageId = d.pageId;
        p.graphicId = d.graphicId;
        p.userId = QByteArray::number(m_service.lesson().teacherId());
        p.msgId = ++m_teacherMsgIds[pageKey(d.coursewareId, d.pageId)];
        p.timestamp = QDateTime::currentMSecsSinceEpoch();
        // Laser positions travel in the drawing payload.
        GraphicsData body = d;
        if (body.actionType == GraphicsAction::Laser)
            body.actionType = GraphicsAction::Draw;
        p.payload = payload::encode(body);
        // A teacher's picture carries its address after the points (the
        // classroom's own writer sends pictures without one).
        if (body.graphicsType == GraphicsKind::Image && !body.url.isEmpty()
            && (body.actionType == GraphicsAction::Draw || body.actionType == GraphicsAction::Update)) {
            QDataStream s(&p.payload, QIODevice::Append);
            s << body.url;
        }
        distribute(liveId, p);
    }

    void replay(Client *c, const Frame &request)
    {
        const Room &room = m_rooms[c->login.liveId];
        const Page page = room.pages.value(pageKey(request.coursewareId, request.pageId));
        const QByteArray self = c->login.userId.toUtf8();
        Frame f;
        f.code = request.code;
        f.coursewareId = request.coursewareId;
        f.pageId = request.pageId;
        f.type = FrameType::ReplayBegin;
        send(c, f);
        f.type = FrameType::ReplayPacket;
        for (const PacketContent &p : page) {
            // From a message id on: what the others sent after it.
            if (request.msgId >= 0 && (p.userId == self || p.msgId <= request.msgId))
                continue;
            f.packet = p;
            send(c, f);
        }
        f.packet = PacketContent();
        f.type = FrameType::ReplayEnd;
        send(c, f);
    }

    // Removes the client from its room and closes its socket (after what was
    // written to it, with `flush`).
    void drop(Client *c, const QString &why, bool flush = false)
    {
        if (!c->socket)
            return;
        QTcpSocket *socket = std::exchange(c->socket, nullptr);
        socket->disconnect(this);
        if (c->loggedIn)
            m_rooms[c->login.liveId].clients.removeAll(c);
        note(why, c);
        m_clients.removeOne(c);
        delete c;
        if (flush && socket->state() == QAbstractSocket::ConnectedState) {
            // The last frame (a refusal, a kick-out) reaches the peer first;
            // a peer that does not read loses it after a while.
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(kFlushWaitMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            socket->disconnectFromHost();
            return;
        }
        socket->abort();
        socket->deleteLater();
    }

    zor::dev::DevService &m_service;
    QTcpServer m_server;
    QString m_secret;
    QHash<QString, Room> m_rooms;
    QList<Client *> m_clients;
    QHash<QString, int> m_teacherMsgIds;
    int m_teacherGraphicId = 0;
    quint16 m_port = 0;
};

}  // namespace

ZOR_DEV_ROUTES(inkRelayRoutes)
{
    if (qEnvironmentVariable("ZOR_DEVSERVICE_INKRELAY") == QLatin1String("0"))
        return;
    (new ScribbleRelay(service))->start();
}
