#include "WhiteboardLog.h"

Q_LOGGING_CATEGORY(lcWhiteboard, "zor.whiteboard")
