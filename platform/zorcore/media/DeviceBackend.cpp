#include "DeviceBackend.h"

#include "IniSettings.h"
#include "QtDevices.h"
#include "SyntheticDevices.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace zor {
namespace media {

namespace {
QMutex g_mutex;
std::shared_ptr<DeviceBackend> g_backend;
}  // namespace

bool syntheticDevicesSelected()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/zor_kx_student/setting.ini");
    const QString value = zor::settings::readIni(path, QStringLiteral("devices"), QStringLiteral("synthetic"))
                              .toString().trimmed().toLower();
    return value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("on");
}

std::shared_ptr<DeviceBackend> deviceBackend()
{
    QMutexLocker lock(&g_mutex);
    if (!g_backend) {
        if (syntheticDevicesSelected()) {
            g_backend = std::make_shared<SyntheticDevices>();
            qInfo() << "[media] devices: the synthetic set (setting.ini [devices] synthetic)";
        } else {
            g_backend = std::make_shared<QtDevices>();
            qInfo() << "[media] devices: Qt Multimedia";
        }
    }
    return g_backend;
}

void setDeviceBackend(std::shared_ptr<DeviceBackend> backend)
{
    QMutexLocker lock(&g_mutex);
    g_backend = std::move(backend);
}

}  // namespace media
}  // namespace zor
