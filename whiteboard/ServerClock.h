#pragma once
#include <QtGlobal>

namespace zor::whiteboard {
// The server-time estimate stamped on outgoing packets.
qint64 serverMSecsSinceEpoch();
}
