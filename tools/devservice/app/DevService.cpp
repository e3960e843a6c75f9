#include "DevService.h"

#include "IniSettings.h"
#include "RouteRegistry.h"
#include "SecretMask.h"
#include "SelfSignedCert.h"
#include "ServicePaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>

#include "PrivateSocket.h"
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace zor::dev {

using zor::log::maskSecrets;

// A header or query value as the log shows it.
static QString maskedField(const QString &name, const QString &value)
{
    // A header that carries an address (Referer, Origin) may hold secrets in its query.
    return zor::log::isSecretKey(name) ? QString::fromLatin1(zor::log::secretMask())
                                       : zor::log::maskSecretsInText(value);
}

DevService::DevService(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_https(this), m_http(this)
{
    if (m_options.stateDir.isEmpty())
        m_options.stateDir = QCoreApplication::applicationDirPath() + "/devservice-state";
    if (m_options.appDir.isEmpty())
        m_options.appDir = QCoreApplication::applicationDirPath();
    if (m_options.ipcName.isEmpty())
        m_options.ipcName = QStringLiteral("ZSTU_dev_%1").arg(QCoreApplication::applicationPid());
    connect(&m_https, &http::Server::requestReceived, this, &DevService::logRequest);
    connect(&m_http, &http::Server::requestReceived, this, &DevService::logRequest);
}

DevService::~DevService() { stop(); }

static QString randomToken()
{
    QString out;
    for (int i = 0; i < 4; ++i)
        out += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    return out;
}

bool DevService::start(QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QDir().mkpath(m_options.stateDir))
        return fail("cannot create " + m_options.stateDir);
    QString why;
    if (!m_options.lessonFile.isEmpty() && !m_lesson.load(m_options.lessonFile, &why))
        return fail(why);
    if (m_lesson.token().isEmpty())
        m_lesson.setToken(randomToken());

    const http::TlsIdentity identity =
        http::loadOrCreateLoopbackIdentity(m_options.appDir + "/devservice-tls", &why);
    if (!identity.isValid())
        return fail(why);
    if (!http::writeDerCertificate(identity.certificate, caBundleFile(), &why))
        return fail(why);
    m_https.setTls(identity.certificate, identity.key);
    if (!m_https.listen(m_options.httpsPort))
        return fail(QStringLiteral("cannot listen for HTTPS on port %1").arg(m_options.httpsPort));
    if (!m_http.listen(m_options.httpPort))
        return fail(QStringLiteral("cannot listen for HTTP on port %1").arg(m_options.httpPort));

    if (m_options.soak) {
        m_soakLedger = std::make_unique<QFile>(soakLedgerFile());
        if (!m_soakLedger->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return fail("cannot write " + soakLedgerFile());
    }
    for (const RouteSet &set : routeSets())
        set.install(*this);

    if (m_options.controlServer) {
        m_controlServer = new QLocalServer(this);
        // Where the student program listens: the classroom looks there.
        const QString address = zor::ipc::privateSocketAddress(m_options.ipcName);
        if (address.isEmpty())
            return fail("no private folder for control channel " + m_options.ipcName);
        QLocalServer::removeServer(address);
        if (!m_controlServer->listen(address))
            return fail("cannot listen on control channel " + address + ": " + m_controlServer->errorString());
        connect(m_controlServer, &QLocalServer::newConnection, this, &DevService::onControlConnection);
    }
    if (!writeFiles(&why))
        return fail(why);
    qInfo().noquote() << "[devservice] https" << httpsBase();
    qInfo().noquote() << "[devservice] http" << httpBase();
    if (m_controlServer)
        qInfo().noquote() << "[devservice] control" << m_options.ipcName;
    qInfo().noquote() << "[devservice] addresses" << addressFile();
    return true;
}

void DevService::stop()
{
    m_https.close();
    m_http.close();
    if (m_controlServer) {
        m_controlServer->close();
        delete m_controlServer;
        m_controlServer = nullptr;
    }
}

void DevService::route(const QByteArray &method, const QString &path, http::Handler handler)
{
    m_https.route(method, path, handler);
    m_http.route(method, path, std::move(handler));
}

void DevService::routePrefix(const QByteArray &method, const QString &prefix, http::Handler handler)
{
    m_https.routePrefix(method, prefix, handler);
    m_http.routePrefix(method, prefix, std::move(handler));
}

QString DevService::httpsBase() const { return m_https.baseUrl(); }
QString DevService::httpBase() const { return m_http.baseUrl(); }

QString DevService::serviceUrl(const QString &path) const
{
    return (m_options.plainUrls ? httpBase() : httpsBase()) + path;
}

bool DevService::tokenMatches(const QString &token) const
{
    return !token.isEmpty() && token == m_lesson.token();
}

QString DevService::addressFile() const { return m_options.stateDir + "/devservice.json"; }
QString DevService::startParameterFile() const { return m_options.stateDir + "/start-param.json"; }
QString DevService::requestLogFile() const { return m_options.stateDir + "/requests.jsonl"; }
QString DevService::caBundleFile() const { return m_options.appDir + "/ca-bundle.crt"; }
QString DevService::soakLedgerFile() const { return m_options.stateDir + "/soak-ledger.txt"; }

void DevService::addRestartable(const QString &name, Restartable restartable)
{
    m_restartables.insert(name, std::move(restartable));
}

void DevService::soakRecord(const QString &line)
{
    if (!m_soakLedger)
        return;
    m_soakLedger->write(line.toUtf8() + '\n');
    m_soakLedger->flush();
}

void DevService::lessonScriptBegan()
{
    if (!m_options.soak || m_soakBegan)
        return;
    m_soakBegan = true;
    soakRecord(QStringLiteral("soak begin"));
    for (const SoakRestart &r : soakRestarts(*m_options.soak)) {
        const QString server = r.server;
        QTimer::singleShot(int(r.atMs), this, [this, server] { restartServer(server); });
    }
}

void DevService::restartServer(const QString &server)
{
    const auto it = m_restartables.constFind(server);
    if (it == m_restartables.constEnd()) {
        qWarning().noquote() << "[devservice] soak: no" << server << "server to restart";
        return;
    }
    qInfo().noquote() << "[devservice] soak: stopping" << server;
    soakRecord(QStringLiteral("restart %1 down").arg(server));
    it->stop();
    QTimer::singleShot(m_options.soak->downMs, this, [this, server] {
        qInfo().noquote() << "[devservice] soak: starting" << server << "again";
        m_restartables.value(server).start();
        soakRecord(QStringLiteral("restart %1 up").arg(server));
    });
}

http::Response DevService::failure(int httpStatus, int code, const QString &msg)
{
    return http::Response::json(QJsonDocument(QJsonObject{{"code", code}, {"msg", msg}}).toJson(QJsonDocument::Compact),
                                httpStatus);
}

QJsonObject DevService::startParameter() const
{
    const Lesson &l = m_lesson;
    const QString token = l.token();
    return QJsonObject{
        {"teacherZbyId", QString::number(l.teacherId())},
        {"type", l.number("type")},
        {"teacherName", l.text("teacherName")},
        {"zbyStudentId", QString::number(l.studentId())},
        {"sex", l.text("sex")},
        {"userName", l.text("userName")},
        {"nickName", l.text("nickName")},
        {"name", l.text("name")},
        {"englishName", l.text("englishName")},
        {"avatar", l.text("avatar")},
        {"version", "1.6.7.0"},
        {"planId", QString::number(l.planId())},
        {"mode", l.number("mode")},
        {"stime", QDateTime::currentSecsSinceEpoch()},
        {"subjectIds", l.text("subjectIds")},
        {"gradeIds", l.text("gradeIds")},
        {"subjectName", l.text("subjectName")},
        {"gradeName", l.text("gradeName")},
        {"title", l.text("title")},
        {"startSingleRecord", serviceUrl(paths::kStartSingleRecord)},
        {"stopSingleRecord", serviceUrl(paths::kStopSingleRecord)},
        {"strOlMaiDianUrl", serviceUrl(paths::kOlMaiDian)},
        {"urlArray", QJsonArray{QJsonObject{{"name", "getThumbsUpList"}, {"url", serviceUrl(paths::kThumbsUpList)}},
                                QJsonObject{{"name", "outRoomUrl"}, {"url", serviceUrl(paths::kOutRoom)}}}},
        {"oltoken", token},
        {"token", token},
        {"host", "127.0.0.1"},
        {"userId", QString::number(l.studentId())},
        {"uid", QString::number(l.studentId())},
        {"courseware_type", l.number("coursewareType")},
        {"classEvaluationUrl", serviceUrl(paths::kClassEvaluation)},
        {"evaluationOpen", l.number("evaluationOpen")},
        {"ipcName", m_controlServer ? m_options.ipcName : QString()},
        {"enterRoomUrl", serviceUrl(paths::kEnterRoom)},
        {"strGetUploadConfigUrl", serviceUrl(paths::kUploadConfig)},
        {"strLogPath", "student_devservice.txt"},
        {"bizId", 5},
        {"dpi", "close"},
        {"course_type", "1"},
        {"grade_type", 0},
    };
}

static bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    *error = "cannot write " + path + ": " + f.errorString();
    return false;
}

bool DevService::writeFiles(QString *error)
{
    // The start parameter holds the issued token: readable by this user only.
    if (!saveFile(startParameterFile(), QJsonDocument(startParameter()).toJson(QJsonDocument::Compact), error))
        return false;
    QFile::setPermissions(startParameterFile(), QFile::ReadOwner | QFile::WriteOwner);
    const QJsonObject addresses{
        {"pid", QCoreApplication::applicationPid()},
        {"https", httpsBase()},
        {"http", httpBase()},
        {"ipcName", m_controlServer ? m_options.ipcName : QString()},
        {"startParameter", startParameterFile()},
        {"requestLog", requestLogFile()},
        {"caBundle", caBundleFile()},
    };
    return saveFile(addressFile(), QJsonDocument(addresses).toJson(QJsonDocument::Indented), error);
}

void DevService::logRequest(const http::Request &req)
{
    m_requests.append(req);
    QJsonObject headers;
    for (const auto &h : req.headers)
        headers.insert(QString::fromLatin1(h.first),
                       maskedField(QString::fromLatin1(h.first), QString::fromLatin1(h.second)));
    QJsonObject query;
    for (const auto &item : req.query.queryItems(QUrl::FullyDecoded))
        query.insert(item.first, maskedField(item.first, item.second));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(req.body, &pe);
    QJsonValue body;
    bool hidden = false;
    for (const QString &prefix : m_hiddenBodies)
        hidden = hidden || req.path.startsWith(prefix);
    if (req.body.isEmpty())
        body = QJsonValue();
    else if (hidden)
        body = QStringLiteral("<%1 bytes, not logged>").arg(req.body.size());
    else if (pe.error == QJsonParseError::NoError)
        body = maskSecrets(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    else
        body = QStringLiteral("<%1 bytes, not JSON>").arg(req.body.size());
    appendLog(QJsonObject{
        {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {"channel", req.tls ? "https" : "http"},
        {"method", QString::fromLatin1(req.method)},
        {"path", req.path},
        {"query", query},
        {"headers", headers},
        {"body", body},
    });
}

void DevService::logEvent(const QJsonObject &entry)
{
    QJsonObject timed = entry;
    timed.insert("time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    appendLog(timed);
}

void DevService::appendLog(const QJsonObject &entry)
{
    m_log.append(entry);
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact);
    qInfo().noquote() << "[devservice]" << QString::fromUtf8(line);
    QFile f(requestLogFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        f.write(line + '\n');
        f.close();
    }
    emit requestLogged(entry);
}

void DevService::onControlConnection()
{
    while (QLocalSocket *socket = m_controlServer->nextPendingConnection()) {
        socket->setParent(this);
        appendLog({{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                   {"channel", "control"}, {"event", "connected"}});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onControlData(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            appendLog({{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                       {"channel", "control"}, {"event", "disconnected"}});
            socket->deleteLater();
        });
    }
}

void DevService::onControlData(QLocalSocket *socket)
{
    // Same reading as the student program: whole lines, trimmed, JSON objects.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        const QJsonObject message = QJsonDocument::fromJson(line).object();
        m_controlMessages.append(message);
        appendLog({{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                   {"channel", "control"},
                   {"message", maskSecrets(message)},
                   {"bytes", line.size()}});
        emit controlMessage(message);
    }
}

}  // namespace zor::dev

void zor::dev::DevService::writeClientSettings(const QString &group, const QVariantMap &values)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student";
    QDir().mkpath(dir);
    // The programs' own file: its UTF-8 text and its spelling of groups and
    // keys stay as they are (no second group in another letter case).
    const QString file = dir + "/setting.ini";
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!zor::settings::writeIni(file, group, it.key(), it.value()))
            qWarning().noquote() << "[devservice] cannot write" << group + "/" + it.key() << "to" << file;
}
