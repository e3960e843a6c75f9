#include "ZorLog.h"

#include "LogClock.h"

#include <QDir>
#include <QMutex>
#include <QThread>

#include <cstdarg>
#include <cstdio>

namespace zor::log {

namespace {
QMutex g_instanceMutex;
ZorLog *g_instance = nullptr;
}

ZorLog *ZorLog::getInstance()
{
    QMutexLocker lock(&g_instanceMutex);
    if (!g_instance)
        g_instance = new ZorLog;
    return g_instance;
}

void ZorLog::destroyInstance()
{
    QMutexLocker lock(&g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

ZorLog::~ZorLog() = default;

bool ZorLog::setLogFileInfo(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    return m_file.open(QDir(folder).filePath(fileName));
}

void ZorLog::setEnableFunc(bool enable)
{
    m_enableFunc = enable;
}

void ZorLog::flush()
{
    m_file.flush();
}

QString ZorLog::filePath() const
{
    return m_file.path();
}

void ZorLog::trace(const char *file, int line, const char *function, const char *format, ...)
{
    Q_UNUSED(file);
    if (!format)
        return;
    va_list ap;
    va_start(ap, format);
    QByteArray text;
    if (format[0] == '%' && format[1] == 's' && format[2] == '\0') {
        // The message handlers' one format: the text as it stands, without
        // two passes of vsnprintf over it.
        const char *s = va_arg(ap, const char *);
        text = QByteArray::fromRawData(s ? s : "(null)", s ? int(qstrlen(s)) : 6);
    } else {
        va_list copy;
        va_copy(copy, ap);
        const int needed = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (needed > 0) {
            text.resize(needed + 1);
            std::vsnprintf(text.data(), size_t(needed) + 1, format, ap);
            text.resize(needed);
        }
    }
    va_end(ap);
    writeLine(function, line, text);
}

void ZorLog::writeLine(const char *function, int line, const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    out += '[';
    out += LocalStamp::now().text();
    out += "][";
    out += QByteArray::number(quintptr(QThread::currentThreadId()), 16);
    out += "] ";
    if (m_enableFunc && function && *function) {
        out += '[';
        out += function;
        out += ':';
        out += QByteArray::number(line);
        out += "] ";
    }
    out += text;
    out += '\n';
    if (!m_file.append(out))
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
}

}  // namespace zor::log
