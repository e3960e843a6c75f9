#pragma once
// Choosing the synthetic device set the way a user does, by setting.ini's
// [devices] synthetic=true in the test's private home, and dropping the
// process's back end so the next device call picks it up. Include only from
// tests that link the media library.

#include <DeviceBackend.h>

#include <QDir>
#include <QSettings>

inline bool selectSyntheticDevicesBySetting()
{
    QSettings(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat)
        .setValue("devices/synthetic", "true");
    zor::media::setDeviceBackend(nullptr);  // chosen again, by the setting
    return zor::media::syntheticDevicesSelected();
}
