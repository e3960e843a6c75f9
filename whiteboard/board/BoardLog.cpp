#include "BoardLog.h"

// Debug lines are off unless a logging rule turns them on: several come
// with every received record and segment.
Q_LOGGING_CATEGORY(lcBoard, "zor.board", QtInfoMsg)
