#pragma once
// "zor.soak": one info line for each numbered notice a handler takes and each
// stroke of another user the board receives, for the soak run to count
// (tools/soak.sh turns it on with QT_LOGGING_RULES="zor.soak.info=true").
// Off by default: at a busy lesson's rates these lines would fill the log.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSoak)
