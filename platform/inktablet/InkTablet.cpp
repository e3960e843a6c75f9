#include "InkTablet.h"

#include "IniSettings.h"
#include "InkTabletLink.h"

#include <QDebug>
#include <QStandardPaths>

namespace inkt {

InkTablet::InkTablet() = default;

InkTablet::~InkTablet()
{
    unInit();
}

std::string InkTablet::simulatorAddress()
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
                         + QStringLiteral("/zor_kx_student/setting.ini");
    return zor::settings::readIni(file, QStringLiteral("InkTablet"), QStringLiteral("simulator"))
        .toString().trimmed().toStdString();
}

bool InkTablet::init(IInkTabletEventCallBack *callback, int)
{
    if (m_link)
        return true;
    if (!callback)
        return false;
    const QString address = QString::fromStdString(simulatorAddress());
    QHostAddress host;
    quint16 port = 0;
    if (address.isEmpty()) {
        qInfo() << "[InkTablet] no pen device: setting.ini [InkTablet] simulator is not set";
        return false;
    }
    if (!InkTabletLink::parseAddress(address, &host, &port)) {
        qWarning() << "[InkTablet] no pen device: [InkTablet] simulator must be a loopback host:port, not" << address;
        return false;
    }
    m_link = new InkTabletLink(callback, host, port);
    m_link->start();
    return true;
}

int InkTablet::startInkTablet()
{
    if (!m_link)
        return -1;
    m_link->setDelivering(true);
    return 0;
}

DeviceInfo InkTablet::getDeviceInfo()
{
    return m_link ? m_link->deviceInfo() : DeviceInfo();
}

int InkTablet::stopInkTablet()
{
    if (!m_link)
        return -1;
    m_link->setDelivering(false);
    return 0;
}

void InkTablet::unInit()
{
    if (!m_link)
        return;
    m_link->shutdown();
    delete m_link;
    m_link = nullptr;
}

}  // namespace inkt
