#pragma once
// Logging category of the board on screen (view, page state, stroke layers).
// Per-segment and per-record lines are debug lines, off by default; for
// diagnosis turn them on with the rule "zor.board.debug=true"
// (QT_LOGGING_RULES or qtlogging.ini). Information and warnings are on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)
