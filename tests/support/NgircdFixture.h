#pragma once
// A private ngircd on 127.0.0.1 for tests: its own config file and folder, a
// free port, started in the foreground and stopped with SIGTERM. Every wait is
// bounded.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zortest {

class NgircdFixture {
public:
    NgircdFixture();
    ~NgircdFixture();

    // A server password every client must send (PASS); empty for none. Takes
    // effect at the next start().
    void setPassword(const QString &password) { m_password = password; }

    // Starts the server on a free port (or on the previous port after a
    // stop(), so clients can reconnect). False when it did not get ready.
    bool start(int timeoutMs = 5000);
    // SIGTERM, then kill after the time limit.
    void stop(int timeoutMs = 3000);
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // Everything the server printed so far.
    QByteArray output() const { return m_output; }

private:
    bool writeConfig();

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    quint16 m_port = 0;
    QString m_password;
};

}  // namespace zortest
