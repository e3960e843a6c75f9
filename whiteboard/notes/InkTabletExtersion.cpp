#include "InkTabletExtersion.h"

#include <QDebug>

namespace {
// Made before main, as the program's entry relies on the two meta types.
InkTabletExtersion g_inkTablet;
}  // namespace

void InkTabletEventCallBackImpl::onDeviceStatus(inkt::DeviceStatus status, std::string deviceName)
{
    InkTabletExtersion::instance()->onInkTabletStatus(status, QString::fromUtf8(deviceName.c_str()));
}

void InkTabletEventCallBackImpl::onPenStatus(inkt::PenStatus status)
{
    emit InkTabletExtersion::instance()->smartPenStateSignal(status);
}

void InkTabletEventCallBackImpl::onPenPoint(int x, int y)
{
    emit InkTabletExtersion::instance()->smartPenPointSignal(x, y);
}

void InkTabletEventCallBackImpl::onBoardSize(int w, int h)
{
    emit InkTabletExtersion::instance()->inkTabletSize(w, h);
}

InkTabletExtersion::InkTabletExtersion() : QObject(nullptr)
{
    qRegisterMetaType<inkt::DeviceStatus>("DeviceStatus");
    qRegisterMetaType<inkt::PenStatus>("PenStatus");
}

InkTabletExtersion::~InkTabletExtersion()
{
    releaseInkTablet();
}

InkTabletExtersion *InkTabletExtersion::instance()
{
    return &g_inkTablet;
}

bool InkTabletExtersion::initInkTabletSDK()
{
    if (!m_device) {
        qDebug() << "init InkTablet";
        m_device = new inkt::InkTablet;
    }
    if (!m_callback)
        m_callback = new InkTabletEventCallBackImpl;
    const bool ok = m_device->init(m_callback, 0);
    if (!ok)
        qDebug() << "initInkTabletSDK fail";
    return ok;
}

inkt::DeviceInfo InkTabletExtersion::getDeviceInfo()
{
    if (!m_device)
        return inkt::DeviceInfo();
    m_device->startInkTablet();
    return m_device->getDeviceInfo();
}

void InkTabletExtersion::stopInkTablet()
{
    if (m_device)
        m_device->stopInkTablet();
}

void InkTabletExtersion::releaseInkTablet()
{
    if (m_device) {
        m_device->unInit();
        delete m_device;
        m_device = nullptr;
    }
    delete m_callback;
    m_callback = nullptr;
}

void InkTabletExtersion::onInkTabletStatus(inkt::DeviceStatus status, const QString &deviceName)
{
    qDebug() << "deviceStatus:" << int(status);
    emit inkTabletStatusSignal(status, deviceName);
}
