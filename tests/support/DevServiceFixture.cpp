#include "DevServiceFixture.h"

#include "TestEnv.h"
#include "Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <csignal>

namespace zortest {

DevServiceProcess::DevServiceProcess(QStringList extraArgs) : m_args(std::move(extraArgs))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

DevServiceProcess::~DevServiceProcess() { stop(); }

QString DevServiceProcess::program() { return appDir() + QStringLiteral("/zor_devservice"); }

bool DevServiceProcess::start(int timeoutMs)
{
    const QString addressFile = m_state.path() + "/devservice.json";
    m_process.start(program(), QStringList{"--state-dir", m_state.path()} + m_args);
    if (!m_process.waitForStarted(5000))
        return false;
    const bool up = waitUntil(
        [&] { return QFile::exists(addressFile) || m_process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!up || !QFile::exists(addressFile))
        return false;
    m_addresses = QJsonDocument::fromJson(readFile(addressFile)).object();
    return !m_addresses.isEmpty();
}

int DevServiceProcess::stop(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(2000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QJsonObject DevServiceProcess::startParameter() const
{
    return QJsonDocument::fromJson(readFile(startParameterFile())).object();
}

QList<QJsonObject> DevServiceProcess::requestLog() const
{
    QList<QJsonObject> out;
    const QList<QByteArray> lines = readFile(m_state.path() + "/requests.jsonl").split('\n');
    for (const QByteArray &line : lines)
        if (!line.trimmed().isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    return out;
}

QString DevServiceProcess::output()
{
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

}  // namespace zortest
