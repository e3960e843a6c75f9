#pragma once
// The socket side of the pen stand-in: lives on the library's own thread,
// reads the pen simulator's JSON lines and turns each into one call-back.
//
// Lines the simulator sends (one JSON object each, at most kMaxLineBytes):
//   {"type":"status","status":2,"name":"..."}   device status and name
//   {"type":"size","w":2000,"h":3000}             tablet size in device units
//   {"type":"pen","status":3}                     pen status
//   {"type":"points","points":[[x,y],...]}        pen points, in order
// Anything else is dropped and logged.

#include "InkTablet.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QObject>

class QTcpSocket;
class QThread;
class QTimer;

namespace inkt {

class InkTabletLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLineBytes = 4096;
    // Reconnect back-off doubles from the first to the last value; after
    // kMaxReconnects failed attempts in a row the link gives up.
    static constexpr int kFirstBackoffMs = 250;
    static constexpr int kMaxBackoffMs = 4000;
    static constexpr int kMaxReconnects = 8;

    InkTabletLink(IInkTabletEventCallBack *callback, const QHostAddress &host, quint16 port);
    ~InkTabletLink() override;

    // Moves the link onto a thread of its own and connects there.
    void start();
    // Stops call-backs at once, then ends the thread (bounded wait).
    void shutdown();
    void setDelivering(bool on);
    DeviceInfo deviceInfo() const;

    // Parses "host:port"; false unless the host is a loopback address and
    // the port is not 0.
    static bool parseAddress(const QString &text, QHostAddress *host, quint16 *port);

private:
    void connectNow();
    void onReadyRead();
    void onDisconnected();
    void scheduleReconnect();
    void handleLine(const QByteArray &line);
    void reportDown();

    IInkTabletEventCallBack *m_callback;
    QHostAddress m_host;
    quint16 m_port;
    QThread *m_thread = nullptr;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_retry = nullptr;
    QByteArray m_buffer;
    bool m_skipping = false;   // inside an over-long line: drop up to its end
    bool m_connected = false;
    int m_failures = 0;
    int m_backoffMs = kFirstBackoffMs;

    // Guards the call-backs (so stopInkTablet returns only after the last
    // one) and the device record read by getDeviceInfo.
    mutable QMutex m_mutex;
    bool m_delivering = true;
    DeviceInfo m_info;
};

}  // namespace inkt
