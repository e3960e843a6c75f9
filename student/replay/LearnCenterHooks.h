#pragma once
// Calls of the learning centre into its neighbours, one replaceable function
// each (tests replace single entries; reset() puts the defaults back):
// - internetConnected: the system's connection state (the platform call);
// - showDeviceDetect: the device check dialog, run modally at the given
//   screen geometry with the speaker list filled.

#include <QRect>
#include <functional>

class QWidget;

namespace replay {

struct LearnCenterHooks {
    std::function<bool()> internetConnected;
    std::function<bool(QWidget *parent, const QRect &geometry)> showDeviceDetect;

    static LearnCenterHooks &instance();
    static void reset();
};

}  // namespace replay
