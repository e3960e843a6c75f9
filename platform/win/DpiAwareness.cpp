#include "DpiAwareness.h"

#include "WinCompat.h"

#include <QDebug>

void setupDpiAwareness(int level)
{
    if (auto setAwareness = zor::win::findSetProcessDpiAwarenessInternal()) {
        const long hr = setAwareness(level);
        if (hr >= 0) {
            qDebug() << "SetProcessDpiAwareness succeeded.";
            return;
        }
        if (hr == zor::win::kEAccessDenied) {
            qDebug() << "Access denied error from SetProcessDpiAwareness.";
            qDebug() << "Function called twice, or manifest was used.";
        }
    }
    if (auto setAware = zor::win::findSetProcessDPIAware())
        setAware();
}
