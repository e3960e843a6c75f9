#pragma once
// Runs the development service program (zor_devservice) for a test: its own
// state folder, any free ports, stopped when the fixture goes away.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zortest {

class DevServiceProcess {
public:
    // extraArgs go to the program as they are (e.g. "--lesson", path).
    explicit DevServiceProcess(QStringList extraArgs = {});
    ~DevServiceProcess();

    // Starts the program and waits (bounded) until it has written its
    // addresses. False when it did not come up; output() says why.
    bool start(int timeoutMs = 20000);
    // SIGTERM, then a bounded wait; returns the exit code (-1 when killed).
    int stop(int timeoutMs = 5000);

    static QString program();
    QString stateDir() const { return m_state.path(); }
    QString httpsBase() const { return m_addresses.value("https").toString(); }
    QString httpBase() const { return m_addresses.value("http").toString(); }
    QString ipcName() const { return m_addresses.value("ipcName").toString(); }
    QString caBundle() const { return m_addresses.value("caBundle").toString(); }
    QString startParameterFile() const { return m_addresses.value("startParameter").toString(); }
    QJsonObject startParameter() const;
    // The request log as written so far, one object per line.
    QList<QJsonObject> requestLog() const;
    QString output();

private:
    QTemporaryDir m_state;
    QStringList m_args;
    QProcess m_process;
    QJsonObject m_addresses;
    QString m_output;
};

}  // namespace zortest
