#pragma once
// The class status panel: network and CPU state of this computer during the
// lesson, the combined level that colours the top bar's device icon, and the
// "1001" status report the teacher switches on and off with notice "1000".

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

class InfoInClass : public QWidget {
    Q_OBJECT
public:
    static InfoInClass *instance();
    ~InfoInClass() override;

    enum NetClass { NetGood, NetPoor, NetDown, NetOther };
    enum CpuBand { CpuLow, CpuMiddle, CpuHigh };
    static NetClass netClass(int rxQuality);
    static CpuBand cpuBand(int usage);

    // Where the report goes; by default every room of the lesson. Tests and
    // a build without a chat session replace it.
    std::function<int(const QByteArray &)> sendReport;
    // The main window's last real-time status (3: a remote user left).
    std::function<int()> lastRtcStatus;

    bool reportOn() const { return m_reportOn; }
    int cpuUsage() const { return m_cpuUsage; }
    int netQuality() const { return m_netQuality; }
    QLabel *netStatusLabel() const { return m_netStatus; }
    QLabel *netDotLabel() const { return m_netDot; }
    QLabel *netAdviceLabel() const { return m_netAdvice; }
    QLabel *cpuTextLabel() const { return m_cpuText; }
    QLabel *cpuDotLabel() const { return m_cpuDot; }
    QLabel *cpuAdviceLabel() const { return m_cpuAdvice; }

    static const char *const kGreenDot;
    static const char *const kOrangeDot;
    static const char *const kRedDot;

signals:
    void cpuStatus(int status);
    void sendLog(QString logType);

public slots:
    void slot_setNetStatusData(QJsonObject obj);
    void slot_setRTCStatusData(QJsonObject obj);
    void ircNotifyMsg(QString senderNick, QString content, QString channel);
    void ircNotifyTopic(QString key, QJsonValue value, QString channel);
    void onTimeOut();

private:
    InfoInClass();
    void buildUi();
    void showCpuLoad();

    QString m_cpuTextValue = QStringLiteral("--%");
    int m_rxVideo = 0;
    int m_txVideo = 0;
    int m_cpuUsage = 0;
    bool m_reportOn = false;
    int m_netQuality = 0;

    QLabel *m_version = nullptr;
    QLabel *m_netDot = nullptr;
    QLabel *m_netStatus = nullptr;
    QLabel *m_netAdvice = nullptr;
    QLabel *m_cpuDot = nullptr;
    QLabel *m_cpuText = nullptr;
    QLabel *m_cpuAdvice = nullptr;
};
