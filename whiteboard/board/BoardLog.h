#pragma once
// Logging category of the board on screen (view, page state, stroke layers).
// Per-segment and per-record lines are debug lines, off unless turned on
// with QT_LOGGING_RULES="zor.board.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)
