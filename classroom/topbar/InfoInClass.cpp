#include "InfoInClass.h"

#include "JsonNumbers.h"
#include "SingleApp.h"
#include "StuMainWindow.h"
#include "TeacherIRCManager.h"
#include "Utils.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

const char *const InfoInClass::kGreenDot = "background-color: rgb(85, 170, 0);border-radius:4px";
const char *const InfoInClass::kOrangeDot = "background-color: rgba(245,166,35,1);border-radius:4px";
const char *const InfoInClass::kRedDot = "background-color: rgba(233,72,49,1);border-radius:4px";

namespace {

// Level of each network class and CPU band on its own; a signal carries the
// higher of the two.
int netLevel(InfoInClass::NetClass c)
{
    return c == InfoInClass::NetPoor ? 2 : c == InfoInClass::NetDown ? 3 : 1;
}

int cpuLevel(InfoInClass::CpuBand b)
{
    return b == InfoInClass::CpuHigh ? 3 : b == InfoInClass::CpuMiddle ? 2 : 1;
}

}  // namespace

InfoInClass *InfoInClass::instance()
{
    // The top bar makes the main window its parent; should that window go,
    // the next call makes a new panel rather than hand out a deleted one.
    static QPointer<InfoInClass> panel;
    if (!panel)
        panel = new InfoInClass;
    return panel;
}

InfoInClass::InfoInClass()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    sendReport = [](const QByteArray &bytes) { return TeacherIRCManager::instance()->sendNoticeToAllChannels(bytes); };
    lastRtcStatus = [] {
        StuMainWindow *w = StuMainWindow::instance();
        return w ? w->lastRtcStatus() : 0;
    };
    buildUi();
    TeacherIRCManager::instance()->subscribeMsg(QStringLiteral("1000"), this);
    TeacherIRCManager::instance()->subscribeTopic(QStringLiteral("classInfo"), this);
}

InfoInClass::~InfoInClass() = default;

void InfoInClass::buildUi()
{
    setObjectName(QStringLiteral("InfoInClass"));
    setFixedSize(200, 170);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("font-size:14px;"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    inner->setFixedSize(200, 170);
    inner->setStyleSheet(QStringLiteral(
        "QWidget#widget{color:white;border:1px solid white;border-radius:2px;background-color:rgba(0,0,0,1);}"
        "QLabel{color:white;}"));
    outer->addWidget(inner);

    auto caption = [inner](const QString &name, const QString &text) {
        auto *l = new QLabel(text, inner);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("font:14px \"Microsoft YaHei\";color:rgba(255,255,255,0.8);"));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    auto advice = [inner](const QString &name) {
        auto *l = new QLabel(QStringLiteral("--"), inner);
        l->setObjectName(name);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setStyleSheet(QStringLiteral("font-size:12px;color:white;"));
        l->setContentsMargins(14, 0, 0, 0);
        return l;
    };
    auto dot = [inner](const QString &name) {
        auto *l = new QLabel(inner);
        l->setObjectName(name);
        l->setFixedSize(8, 8);
        return l;
    };

    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(16, 6, 16, 0);

    auto *row1 = new QHBoxLayout;
    row1->addItem(new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    QLabel *who = caption(QStringLiteral("label8"), QStringLiteral("学生端"));
    who->setMaximumSize(50, 22);
    row1->addWidget(who);
    m_version = new QLabel(QStringLiteral("v") + QString::fromLatin1(SingleApp::appVersion()), inner);
    m_version->setObjectName(QStringLiteral("label_8"));
    row1->addWidget(m_version);
    v->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    m_netDot = dot(QStringLiteral("label_3"));
    row2->addWidget(m_netDot);
    row2->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    QLabel *netCaption = caption(QStringLiteral("label9"), QStringLiteral("网络状态:"));
    netCaption->setMaximumHeight(25);
    row2->addWidget(netCaption);
    m_netStatus = new QLabel(inner);
    m_netStatus->setObjectName(QStringLiteral("label_9"));
    m_netStatus->setMaximumHeight(25);
    row2->addWidget(m_netStatus, 1);
    v->addLayout(row2);

    m_netAdvice = advice(QStringLiteral("label"));
    v->addWidget(m_netAdvice);

    auto *row4 = new QHBoxLayout;
    m_cpuDot = dot(QStringLiteral("label_4"));
    row4->addWidget(m_cpuDot);
    row4->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row4->addWidget(caption(QStringLiteral("label12"), QStringLiteral("CPU负载：")));
    m_cpuText = new QLabel(QStringLiteral("--%"), inner);
    m_cpuText->setObjectName(QStringLiteral("label_12"));
    row4->addWidget(m_cpuText, 1);
    v->addLayout(row4);

    m_cpuAdvice = advice(QStringLiteral("label_2"));
    v->addWidget(m_cpuAdvice);
}

InfoInClass::NetClass InfoInClass::netClass(int q)
{
    if (q >= 1 && q <= 3)
        return NetGood;
    if (q == 4 || q == 5)
        return NetPoor;
    if (q == 0 || (q >= 6 && q <= 8))
        return NetDown;
    return NetOther;
}

InfoInClass::CpuBand InfoInClass::cpuBand(int usage)
{
    if (usage < 60)
        return CpuLow;
    return usage < 80 ? CpuMiddle : CpuHigh;
}

void InfoInClass::slot_setNetStatusData(QJsonObject obj)
{
    m_netQuality = obj.value("rxQuality").toInt();
    if (obj.value("uid").toInt() != 0)
        return;
    const NetClass c = netClass(m_netQuality);
    switch (c) {
    case NetPoor:
        m_netStatus->setText(QStringLiteral("卡顿"));
        m_netDot->setStyleSheet(QString::fromLatin1(kOrangeDot));
        m_netAdvice->setText(QStringLiteral("建议调试网络环境"));
        break;
    case NetDown:
        m_netStatus->setText(QStringLiteral("断网"));
        m_netDot->setStyleSheet(QString::fromLatin1(kRedDot));
        m_netAdvice->setText(QStringLiteral("网络连接失败，请确认本地网络"));
        break;
    default:
        m_netStatus->setText(QStringLiteral("流畅"));
        m_netDot->setStyleSheet(QString::fromLatin1(kGreenDot));
        m_netAdvice->setText(QStringLiteral("此时网络不错"));
        break;
    }
    // A poor network with a low CPU load leaves the icon as it is.
    const CpuBand b = cpuBand(m_cpuUsage);
    if (c == NetPoor && b == CpuLow)
        return;
    emit cpuStatus(qMax(netLevel(c), cpuLevel(b)));
}

void InfoInClass::slot_setRTCStatusData(QJsonObject obj)
{
    m_rxVideo = obj.value("rxVideoKBitRate").toInt();
    m_txVideo = obj.value("txVideoKBitRate").toInt();
    m_cpuUsage = zor::json::truncatedInt(obj.value("cpuTotalUsage").toDouble());
    showCpuLoad();

    // Statistics emit only where the CPU band does not exceed what the
    // network already says, except for a down network, which always emits.
    const NetClass c = netClass(m_netQuality);
    const CpuBand b = cpuBand(m_cpuUsage);
    bool emitIt = false;
    switch (c) {
    case NetGood: emitIt = b == CpuLow; break;
    case NetPoor: emitIt = b != CpuHigh; break;
    case NetDown: emitIt = true; break;
    case NetOther: emitIt = false; break;
    }
    if (emitIt)
        emit cpuStatus(qMax(netLevel(c), cpuLevel(b)));

    m_cpuTextValue = QStringLiteral("%1%").arg(m_cpuUsage);
    onTimeOut();
    m_cpuText->setText(m_cpuTextValue);
}

void InfoInClass::showCpuLoad()
{
    switch (cpuBand(m_cpuUsage)) {
    case CpuLow:
        m_cpuAdvice->setText(QStringLiteral("此时CPU运行流畅"));
        m_cpuDot->setStyleSheet(QString::fromLatin1(kGreenDot));
        m_cpuText->setStyleSheet(QStringLiteral("color:rgba(255, 255, 255, 1);"));
        break;
    case CpuMiddle:
        m_cpuAdvice->setText(QStringLiteral("可能遇到设备卡顿"));
        m_cpuDot->setStyleSheet(QString::fromLatin1(kOrangeDot));
        m_cpuText->setStyleSheet(QStringLiteral("color:rgba(246, 179, 68, 1);"));
        break;
    case CpuHigh:
        m_cpuAdvice->setText(QStringLiteral("建议重启电脑或关闭其他软件"));
        m_cpuDot->setStyleSheet(QString::fromLatin1(kRedDot));
        m_cpuText->setStyleSheet(QStringLiteral("color:rgba(255, 0, 0, 1);"));
        break;
    }
}

void InfoInClass::onTimeOut()
{
    if (!m_reportOn || (lastRtcStatus && lastRtcStatus() == 3))
        return;
    const QString ver = Utils::readConfigIni(QStringLiteral("version"), QStringLiteral("ver")).toString();
    const QJsonObject report{
        {"type", "1001"}, {"videoUp", m_txVideo}, {"videoDown", m_rxVideo}, {"cpu", m_cpuUsage}, {"ver", ver},
    };
    if (sendReport)
        sendReport(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

void InfoInClass::ircNotifyMsg(QString senderNick, QString content, QString channel)
{
    Q_UNUSED(senderNick)
    Q_UNUSED(channel)
    const QJsonDocument doc = QJsonDocument::fromJson(content.toUtf8());
    if (!doc.isObject() || doc.object().isEmpty())
        return;
    qDebug().noquote() << "[KX] InfoInClass::ircNotifyMsg ==> " << content;
    const QJsonObject o = doc.object();
    if (o.value("type").toString().trimmed() != QLatin1String("1000"))
        return;
    const QJsonValue status = o.value("status");
    if (status.toString() == QLatin1String("start") && status.isString())
        m_reportOn = true;
    else if (status.toString() == QLatin1String("stop") && status.isString())
        m_reportOn = false;
}

void InfoInClass::ircNotifyTopic(QString key, QJsonValue value, QString channel)
{
    Q_UNUSED(channel)
    qDebug() << "InfoInClass::ircNotifyTopic" << key << value;
}
