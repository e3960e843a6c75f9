#pragma once
// The classroom's end of the control channel to the student program that
// started it: one JSON line per message, classroom to student program.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zor::ipc { class LocalSocket; }

class ZorIpcClient : public QObject {
    Q_OBJECT
public:
    static ZorIpcClient *instance();

    explicit ZorIpcClient(QObject *parent = nullptr);
    ~ZorIpcClient() override;

    void connectToServer(const QString &name);
    // Appends "\r\n" and hands the text to the socket; nothing happens (and
    // nothing is queued) before connectToServer().
    void sendMessage(const QByteArray &json);
    // Bounded wait until what was sent has been written out (or the server
    // has closed). False without a socket or when bytes are left.
    bool waitForWritten(int timeoutMs);

    QString serverName() const { return m_serverName; }
    bool hasSocket() const { return m_socket != nullptr; }

signals:
    void connectedStateChanged(bool state);
    void readyRead(QByteArray data);

public slots:
    void onConnected();
    void onDisconnected();

private:
    QString m_serverName;
    zor::ipc::LocalSocket *m_socket = nullptr;
};
