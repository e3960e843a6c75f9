#include "MessageHandler.h"

#include "ZorLog.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

namespace {
// Allocated once before main runs; used only by the handler under its mutex.
char g_logLineBuffer[kLogLineBufferSize];

const char *formatFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug: %s";
    case QtWarningMsg: return "Warning: %s";
    case QtCriticalMsg: return "Critical: %s";
    case QtFatalMsg: return "Fatal: %s";
    case QtInfoMsg: return "Info: %s";
    }
    return "Debug: %s";
}
}  // namespace

void qtMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QByteArray text = message.toLocal8Bit();
    text.replace('\\', QByteArray());
    qsnprintf(g_logLineBuffer, kLogLineBufferSize, formatFor(type), text.constData());
    ZorLog::getInstance()->trace(context.file, context.line, context.function, "%s", g_logLineBuffer);
}
