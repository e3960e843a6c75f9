#include "MessageHandler.h"

#include "ZorLog.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <cstring>

namespace {
// Allocated once before main runs; used only by the handler under its mutex.
char g_logLineBuffer[kLogLineBufferSize];

const char *levelFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug: ";
    case QtWarningMsg: return "Warning: ";
    case QtCriticalMsg: return "Critical: ";
    case QtFatalMsg: return "Fatal: ";
    case QtInfoMsg: return "Info: ";
    }
    return "Debug: ";
}

// The bytes qsnprintf(buffer, size, "<Level>: %s", text) gives: the level,
// then the text up to its first NUL, cut at size - 1 bytes and terminated.
// Qt's qsnprintf makes a QString of the line and encodes it back, which
// costs more than everything else the line needs.
void formatLine(char *buffer, int size, const char *level, const QByteArray &text)
{
    const int levelLength = qMin(int(qstrlen(level)), size - 1);
    std::memcpy(buffer, level, size_t(levelLength));
    const int room = size - 1 - levelLength;
    const int textLength = int(qstrnlen(text.constData(), uint(qMin(text.size(), room))));
    std::memcpy(buffer + levelLength, text.constData(), size_t(textLength));
    buffer[levelLength + textLength] = '\0';
}
}  // namespace

void qtMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QByteArray text = message.toLocal8Bit();
    text.replace('\\', QByteArray());
    formatLine(g_logLineBuffer, kLogLineBufferSize, levelFor(type), text);
    ZorLog::getInstance()->trace(context.file, context.line, context.function, "%s", g_logLineBuffer);
    // Warnings and worse are on disk before the program goes on (or aborts).
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ZorLog::getInstance()->flush();
}
