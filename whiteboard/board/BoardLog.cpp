#include "BoardLog.h"

Q_LOGGING_CATEGORY(lcBoard, "zor.board")
