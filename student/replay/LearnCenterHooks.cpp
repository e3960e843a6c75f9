#include "LearnCenterHooks.h"

#include "DeviceDetect.h"
#include "WinCompat.h"

#include <QDebug>

namespace replay {

namespace {
LearnCenterHooks defaults()
{
    LearnCenterHooks h;
    h.internetConnected = [] { return zor::win::internetGetConnectedState(); };
    h.showDeviceDetect = [](QWidget *, const QRect &geometry) {
        DeviceDetect::openModal(geometry);
        return true;
    };
    return h;
}
}  // namespace

LearnCenterHooks &LearnCenterHooks::instance()
{
    static LearnCenterHooks hooks = defaults();
    return hooks;
}

void LearnCenterHooks::reset()
{
    instance() = defaults();
}

}  // namespace replay
