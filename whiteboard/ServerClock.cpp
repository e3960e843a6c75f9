#include "ServerClock.h"

#include <QDateTime>

namespace zor::whiteboard {
qint64 serverMSecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch();
}
}
