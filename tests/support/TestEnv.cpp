#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

namespace zortest {

TempHome::TempHome()
{
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    m_oldHome = qgetenv("HOME");
    m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QDir(m_dir.path()).mkpath("home");
    QDir(m_dir.path()).mkpath("runtime");
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
}

TempHome::~TempHome()
{
    if (m_hadHome) qputenv("HOME", m_oldHome); else qunsetenv("HOME");
    if (m_hadRuntime) qputenv("XDG_RUNTIME_DIR", m_oldRuntime); else qunsetenv("XDG_RUNTIME_DIR");
}

QString TempHome::home() const { return m_dir.path() + "/home"; }
QString TempHome::runtimeDir() const { return m_dir.path() + "/runtime"; }
bool TempHome::isValid() const { return m_dir.isValid(); }

QString appDir()
{
    const QString own = qEnvironmentVariable("ZOR_TEST_APP_DIR");
    return own.isEmpty() ? QStringLiteral(ZOR_TEST_APP_DIR) : own;
}

quint16 freeLoopbackPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace zortest
