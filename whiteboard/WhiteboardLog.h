#pragma once
// Logging category of the whiteboard data layer. Per-packet lines are debug
// lines in this category, off by default; for diagnosis turn them on with
// the rule "zor.whiteboard.debug=true" (QT_LOGGING_RULES or qtlogging.ini).
// Warnings are always on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWhiteboard)
