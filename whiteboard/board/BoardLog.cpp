#include "BoardLog.h"

// Debug lines are off unless a logging rule turns them on: they come once
// per record and segment, and a busy lesson draws thousands a minute.
Q_LOGGING_CATEGORY(lcBoard, "zor.board", QtInfoMsg)
