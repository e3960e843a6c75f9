#include "ZorSubProcess.h"

#include "ChildProcesses.h"
#include "Context.h"
#include "PrivateSocket.h"
#include "WinCompat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSaveFile>
#include <QTextCodec>
#include <QTime>

#include <sys/socket.h>
#include <sys/types.h>

const char *const ZorSubProcess::kVersion = "1.6.7.0";

namespace {
int s_serverCounter = 0;
QString s_defaultProgram;

// Process id of the peer of a connected local socket; -1 when unknown.
qint64 peerPid(QLocalSocket *socket)
{
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0 || getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return cred.pid;
}
}  // namespace

ZorSubProcess::ZorSubProcess(QObject *parent)
    : QObject(parent),
      m_program(s_defaultProgram.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/ZorLiveRoomStu")
                                           : s_defaultProgram)
{
}

void ZorSubProcess::setDefaultProgram(const QString &program) { s_defaultProgram = program; }

ZorSubProcess::~ZorSubProcess()
{
    removeStartFile();
    if (m_child) {
        zor::win::ChildProcesses::remove(m_childPid);
        m_child->disconnect(this);
    }
}

QJsonObject ZorSubProcess::classCodeLesson(const QJsonObject &data)
{
    const ContextData &c = *Context::instance()->data();
    QJsonObject lesson;
    lesson.insert(QStringLiteral("course_type"), data.value(QLatin1String("course_type")).toVariant().toString());
    const int courseId = data.value(QLatin1String("course_id")).toVariant().toInt();
    if (courseId != 0)
        lesson.insert(QStringLiteral("planId"), QString::number(courseId));
    lesson.insert(QStringLiteral("isReplay"), false);
    lesson.insert(QStringLiteral("grade_type"), 0);
    lesson.insert(QStringLiteral("enterRoomUrl"), c.enterRoomUrl);
    lesson.insert(QStringLiteral("host"), c.host);
    return lesson;
}

QString ZorSubProcess::makeControlServerName()
{
    ++s_serverCounter;
    return QStringLiteral("ZSTU_%1_%2").arg(QTime::currentTime().toString(QStringLiteral("mmsszzz"))).arg(s_serverCounter);
}

QJsonObject ZorSubProcess::buildStartParameter(const QJsonObject &lesson, const QString &ipcName)
{
    const ContextData &c = *Context::instance()->data();
    QJsonObject p = lesson;
    p.insert(QStringLiteral("bizId"), 5);
    p.insert(QStringLiteral("dpi"), c.dpiEnabled ? QStringLiteral("open") : QStringLiteral("close"));
    p.insert(QStringLiteral("ipcName"), ipcName);
    p.insert(QStringLiteral("version"), QString::fromLatin1(kVersion));
    p.insert(QStringLiteral("host"), c.host);
    p.insert(QStringLiteral("enterRoomUrl"), c.courseInfoUrl);
    p.insert(QStringLiteral("startSingleRecord"), c.startSingleVideoUrl);
    p.insert(QStringLiteral("stopSingleRecord"), c.endSingleVideoUrl);
    p.insert(QStringLiteral("strGetUploadConfigUrl"), c.getUploadConfigUrl);
    p.insert(QStringLiteral("strLogPath"), c.logFileName);
    p.insert(QStringLiteral("classEvaluationUrl"), c.evaluationUrl);
    p.insert(QStringLiteral("strOlMaiDianUrl"), c.getOlMaidianUrl);
    p.insert(QStringLiteral("urlArray"), c.urlArray);
    return p;
}

void ZorSubProcess::fail(const QString &message)
{
    qWarning().noquote() << "[ZorSubProcess][startClassroom]" << message;
    emit startFailed(message);
}

void ZorSubProcess::startClassroom(const QJsonObject &lesson)
{
    if (m_connected)
        return;

    if (m_child) {
        // The old classroom never connected: it ends without showing or
        // reloading the window, which it never hid.
        m_child->disconnect();
        if (m_child->state() != QProcess::NotRunning) {
            m_child->terminate();
            if (!m_child->waitForFinished(1000))
                m_child->kill();
            m_child->waitForFinished(1000);
        }
        zor::win::ChildProcesses::remove(m_childPid);
        m_child->deleteLater();
        m_child = nullptr;
    }
    removeStartFile();
    m_stdoutTail.clear();
    m_stderrTail.clear();

    m_serverName = makeControlServerName();
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &ZorSubProcess::onNewConnection);
    }
    if (m_server->isListening())
        m_server->close();
    // The start parameter carries the bare name; both ends find the socket
    // in this user's private folder, where no other user can take the name.
    const QString address = zor::ipc::privateSocketAddress(m_serverName);
    if (address.isEmpty()) {
        fail(QStringLiteral("no private folder for the control channel %1").arg(m_serverName));
        return;
    }
    QLocalServer::removeServer(address);
    if (!m_server->listen(address)) {
        fail(QStringLiteral("cannot listen on the control channel %1: %2").arg(address, m_server->errorString()));
        return;
    }

    const QByteArray bytes = QJsonDocument(buildStartParameter(lesson, m_serverName)).toJson(QJsonDocument::Compact);
    m_planId = lesson.value(QStringLiteral("planId")).toVariant().toInt();
    qInfo() << "Subprocess start:" << "planId" << m_planId;

    // Written whole, readable by this user only, before the classroom starts.
    const QString path = zor::win::startParameterFile();
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        m_server->close();
        fail(QStringLiteral("cannot write the start parameter %1: %2").arg(path, reason));
        return;
    }
    m_startFile = path;

    m_child = new QProcess(this);
    connect(m_child, &QProcess::readyReadStandardError, this, &ZorSubProcess::onReadyReadStandardError);
    connect(m_child, &QProcess::readyReadStandardOutput, this, &ZorSubProcess::onReadyReadStandardOutput);
    connect(m_child, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &ZorSubProcess::onAppFinished);
    connect(m_child, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            removeStartFile();
            fail(QStringLiteral("cannot start %1: %2").arg(m_program, m_child->errorString()));
            emit setApplicationVisible(true);
            emit notifyReset();
        }
    });
    m_child->setProgram(m_program);
    m_child->setArguments({});
    m_child->start(QIODevice::ReadWrite);
    m_childPid = m_child->processId();
    if (m_childPid > 0)
        zor::win::ChildProcesses::add(m_childPid, QStringLiteral("classroom"));
}

void ZorSubProcess::removeStartFile()
{
    if (!m_startFile.isEmpty())
        QFile::remove(m_startFile);
    m_startFile.clear();
}

void ZorSubProcess::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const qint64 pid = peerPid(socket);
        const qint64 childPid = m_child ? m_childPid : -1;
        if (m_connected || pid <= 0 || pid != childPid) {
            qWarning() << "[ZorSubProcess][onNewConnection] refused a client of process" << pid
                       << "(the classroom is" << childPid << ")";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_socket = socket;
        connect(m_socket, &QLocalSocket::readyRead, this, &ZorSubProcess::onSocketReadyRead);
        m_server->close();
        m_connected = true;
        removeStartFile();
        qInfo() << "ctrl socket connected.";
        if (m_socket->canReadLine())
            onSocketReadyRead();
    }
}

void ZorSubProcess::onSocketReadyRead()
{
    auto *socket = qobject_cast<QLocalSocket *>(sender());
    if (!socket)
        socket = m_socket;
    while (socket && socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine()).trimmed();
        const QJsonObject obj = QJsonDocument::fromJson(line.toUtf8()).object();
        const QString type = obj.value(QStringLiteral("type")).toString();
        qInfo().noquote() << "main recv cmd," << "type=" << type;
        if (type == QLatin1String("enterRoom")) {
            emit setApplicationVisible(false);
        } else if (type == QLatin1String("leaveRoom")) {
            if (obj.contains(QStringLiteral("evaluationUrl")))
                emit notifySwitchEvaluationPage(obj);
            m_sid = obj.value(QStringLiteral("sid")).toString();
            emit notifyReset();
        }
    }
}

void ZorSubProcess::onReadyReadStandardError()
{
    if (m_child)
        logChildOutput(m_stderrTail, m_child->readAllStandardError());
}

void ZorSubProcess::onReadyReadStandardOutput()
{
    if (m_child)
        logChildOutput(m_stdoutTail, m_child->readAllStandardOutput());
}

void ZorSubProcess::logChildOutput(QByteArray &pending, const QByteArray &block)
{
    // Lines end at "\n" or "\r" (so "\r\n" ends one line); a tail without an
    // end waits for the next block.
    pending += block;
    int start = 0;
    for (int i = 0; i < pending.size(); ++i) {
        const char c = pending.at(i);
        if (c != '\n' && c != '\r')
            continue;
        const QByteArray line = pending.mid(start, i - start).trimmed();
        if (!line.isEmpty())
            qInfo().noquote() << "SubProcess:" << QTextCodec::codecForLocale()->toUnicode(line);
        start = i + 1;
    }
    pending.remove(0, start);
}

void ZorSubProcess::onAppFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qInfo() << "void ZorSubProcess::onAppFinished(int, QProcess::ExitStatus)" << exitCode << exitStatus;
    if (m_child) {
        zor::win::ChildProcesses::remove(m_childPid);
        for (QByteArray *tail : {&m_stdoutTail, &m_stderrTail}) {
            if (!tail->trimmed().isEmpty())
                qInfo().noquote() << "SubProcess:" << QTextCodec::codecForLocale()->toUnicode(tail->trimmed());
            tail->clear();
        }
    }
    removeStartFile();
    // The classroom writes its leave message and ends right after: the end
    // can be heard before the message is read. Take what it still wrote
    // before the channel goes.
    if (m_server && m_server->hasPendingConnections())
        onNewConnection();
    if (m_socket) {
        while (m_socket->waitForReadyRead(0)) {
        }
        if (m_socket->canReadLine())
            onSocketReadyRead();
    }
    if (m_server && m_server->isListening())
        m_server->close();
    m_connected = false;
    if (m_socket) {
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    emit setApplicationVisible(true);
    emit notifyReset();
    if (exitCode == 101)
        emit cmdArrvied(QJsonObject{{"type", "getInfo"}, {"state", 0}, {"msg", QStringLiteral("回放视频未生成")}});
    else if (exitCode == 102)
        emit cmdArrvied(QJsonObject{{"type", "needUpdate"}, {"state", 0}, {"msg", QStringLiteral("功能不支持，需要更新")}});
}
