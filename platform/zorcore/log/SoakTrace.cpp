#include "SoakTrace.h"

Q_LOGGING_CATEGORY(lcSoak, "zor.soak", QtWarningMsg)
