#pragma once
// Logging category of the board on screen (view, page state, stroke layers).
// Per-segment and per-record lines are debug lines that a benchmark or a busy
// lesson switches off with QT_LOGGING_RULES="zor.board.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)
