#include "NgircdFixture.h"

#include "TestEnv.h"
#include "Wait.h"

#include <QDir>
#include <QFile>

namespace zortest {

NgircdFixture::NgircdFixture() = default;

NgircdFixture::~NgircdFixture()
{
    stop();
}

bool NgircdFixture::writeConfig()
{
    const QString confd = m_dir.filePath(QStringLiteral("conf.d"));
    QDir().mkpath(confd);
    QFile f(m_dir.filePath(QStringLiteral("ngircd.conf")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray conf;
    conf += "[Global]\n  Name = irc.test.local\n  Info = test server\n  Listen = 127.0.0.1\n";
    conf += "  Ports = " + QByteArray::number(m_port) + "\n  MotdPhrase = test\n";
    if (!m_password.isEmpty())
        conf += "  Password = " + m_password.toUtf8() + "\n";
    conf += "[Limits]\n  MaxConnectionsIP = 0\n  MaxPenaltyTime = 0\n  MaxNickLength = 30\n";
    conf += "[Options]\n  PAM = no\n  Ident = no\n  DNS = no\n  IncludeDir = " + confd.toUtf8() + "\n";
    return f.write(conf) == conf.size();
}

bool NgircdFixture::start(int timeoutMs)
{
    stop();
    if (!m_dir.isValid())
        return false;
    if (m_port == 0)
        m_port = freeLoopbackPort();
    if (m_port == 0 || !writeConfig())
        return false;
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral(ZOR_NGIRCD),
                     {QStringLiteral("-n"), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("ngircd.conf"))});
    if (!m_process->waitForStarted(timeoutMs))
        return false;
    const bool ready = waitUntil(
        [this] {
            m_output += m_process->readAll();
            return m_output.contains(" ready.") || m_process->state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!ready || m_process->state() != QProcess::Running) {
        qWarning("ngircd did not get ready:\n%s", m_output.constData());
        stop();
        return false;
    }
    return true;
}

void NgircdFixture::stop(int timeoutMs)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();  // SIGTERM
        if (!m_process->waitForFinished(timeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(timeoutMs);
        }
    }
    m_output += m_process->readAll();
    m_process.reset();
}

bool NgircdFixture::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

}  // namespace zortest
