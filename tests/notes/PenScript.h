#pragma once
// A scripted pen device for the notes tests: a loopback TCP server that the
// pen library's stand-in links to (setting.ini [InkTablet] simulator), to
// which a test writes the device's JSON lines one by one.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace notestest {

class PenScript : public QObject {
public:
    PenScript()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                m_socket = s;
                ++m_links;
            }
        });
    }
    // Points the pen library of this HOME at the script.
    void writeSetting() const
    {
        QSettings s(QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/setting.ini",
                    QSettings::IniFormat);
        s.setValue("InkTablet/simulator", QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()));
        s.sync();
    }
    bool linked() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    int links() const { return m_links; }
    void raw(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }
    void line(const QJsonObject &o) { raw(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'); }
    void status(int s, const QString &name = QStringLiteral("ZorPen-T"))
    {
        line({{"type", "status"}, {"status", s}, {"name", name}});
    }
    void size(int w, int h) { line({{"type", "size"}, {"w", w}, {"h", h}}); }
    void pen(int s) { line({{"type", "pen"}, {"status", s}}); }
    void point(int x, int y) { line({{"type", "points"}, {"points", QJsonArray{QJsonArray{x, y}}}}); }
    void drop()
    {
        if (m_socket)
            m_socket->abort();
    }

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    int m_links = 0;
};

}  // namespace notestest
