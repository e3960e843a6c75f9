#pragma once
// Client end of a named local channel (a QLocalSocket underneath).
//
// Text handed to sendMessage() while the connection is still being made is
// queued and written, in order, as soon as the connection is up; nothing is
// written before connectToServer() has been called. The bytes on the wire are
// exactly the UTF-8 form of each text, one after the other: framing is the
// caller's business.

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QString>

namespace zor::ipc {

class LocalSocket : public QObject {
    Q_OBJECT
public:
    explicit LocalSocket(QObject *parent = nullptr);
    ~LocalSocket() override;

    // Starts connecting to the named server. True when an attempt was started
    // (or the socket is already connected to that name); false for an empty
    // name. Whether the connection succeeds is told by connected() or error().
    bool connectToServer(const QString &name);

    // Writes the text as UTF-8; queued while connecting, dropped (and logged)
    // when there is no connection and none is being made.
    void sendMessage(const QString &text);

    // Waits at most timeoutMs until every queued and written byte has left
    // this process, or the server has gone. True when nothing is left to
    // send; false when bytes are still waiting or were dropped.
    bool waitForWritten(int timeoutMs);

    // Closes the connection and forgets queued text.
    void stop();

    bool isConnected() const;
    QString serverName() const { return m_name; }
    int pendingCount() const { return m_pending.size(); }

signals:
    void connected();
    void disconnected();
    void readyRead(QByteArray data);
    void error(QString message);

private:
    void onConnected();
    void onError(QLocalSocket::LocalSocketError err);
    void flushPending();

    QLocalSocket *m_socket;
    QString m_name;
    QList<QByteArray> m_pending;
    bool m_lostData = false;
};

}  // namespace zor::ipc
