#pragma once
// The Qt message handler of the classroom: one line per message into the
// run's log file, at most 20479 bytes, with every backslash removed.

#include <QtGlobal>

class QMessageLogContext;
class QString;

constexpr int kLogLineBufferSize = 20480;

void qtMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
