#pragma once
// Logging category of the whiteboard data layer. Per-packet lines are debug
// lines in this category so that a busy lesson (or a benchmark) can switch
// them off with QT_LOGGING_RULES="zor.whiteboard.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWhiteboard)
