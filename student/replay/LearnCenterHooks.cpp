#include "LearnCenterHooks.h"

#include "WinCompat.h"

#include <QDebug>

namespace replay {

namespace {
LearnCenterHooks defaults()
{
    LearnCenterHooks h;
    h.internetConnected = [] { return zor::win::internetGetConnectedState(); };
    h.showDeviceDetect = [](QWidget *, const QRect &) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qWarning() << "[LearnCenterHooks] the device check dialog is not wired; nothing shown";
        }
        return false;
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
