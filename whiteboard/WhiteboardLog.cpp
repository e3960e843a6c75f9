#include "WhiteboardLog.h"

// Debug lines are off unless a logging rule turns them on: they come once
// per packet and a lesson receives thousands a minute.
Q_LOGGING_CATEGORY(lcWhiteboard, "zor.whiteboard", QtInfoMsg)
