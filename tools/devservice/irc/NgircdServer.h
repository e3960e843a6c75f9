#pragma once
// A private ngircd on 127.0.0.1: its own config file and folder, a free port
// (or a given one), run in the foreground (no PAM, ident or DNS look-ups) and
// stopped with SIGTERM. Used by the development service and by the tests.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zor::dev {

class NgircdServer {
public:
    NgircdServer();
    ~NgircdServer();
    NgircdServer(const NgircdServer &) = delete;
    NgircdServer &operator=(const NgircdServer &) = delete;

    // A password every client must send (PASS); empty for none. Takes effect
    // at the next start().
    void setPassword(const QString &password) { m_password = password; }
    // The port to listen on; 0 (default) picks a free one at the first start.
    void setPort(quint16 port) { m_port = port; }

    // Also serve TLS with this certificate and key (PEM files) on a second
    // free port. Takes effect at the next start().
    void setTls(const QString &certFile, const QString &keyFile)
    {
        m_certFile = certFile;
        m_keyFile = keyFile;
    }
    quint16 tlsPort() const { return m_tlsPort; }

    // Starts the server (again on the same port after a stop(), so clients
    // can reconnect). False, with the reason in *error, when it did not get
    // ready within the time limit.
    bool start(int timeoutMs = 5000, QString *error = nullptr);
    // SIGTERM, then kill after the time limit.
    void stop(int timeoutMs = 3000);
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QByteArray output() const { return m_output; }

    static QString program();

private:
    bool writeConfig();
    bool startOnce(int timeoutMs, QString *error);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QString m_password;
    QString m_certFile;
    QString m_keyFile;
};

}  // namespace zor::dev
