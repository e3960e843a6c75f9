#include "ZorLog.h"

#include <QDateTime>
#include <QDir>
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

ZorLog::~ZorLog()
{
    QMutexLocker lock(&m_mutex);
    m_file.close();
}

bool ZorLog::setLogFileInfo(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    QMutexLocker lock(&m_mutex);
    m_file.close();
    m_file.setFileName(QDir(folder).filePath(fileName));
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void ZorLog::setEnableFunc(bool enable)
{
    QMutexLocker lock(&m_mutex);
    m_enableFunc = enable;
}

QString ZorLog::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.isOpen() ? m_file.fileName() : QString();
}

void ZorLog::trace(const char *file, int line, const char *function, const char *format, ...)
{
    Q_UNUSED(file);
    if (!format)
        return;
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    QByteArray text;
    if (needed > 0) {
        text.resize(needed + 1);
        std::vsnprintf(text.data(), size_t(needed) + 1, format, ap);
        text.resize(needed);
    }
    va_end(ap);
    writeLine(function, line, text);
}

void ZorLog::writeLine(const char *function, int line, const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    out += '[';
    out += QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toLatin1();
    out += "][";
    out += QByteArray::number(quintptr(QThread::currentThreadId()), 16);
    out += "] ";
    QMutexLocker lock(&m_mutex);
    if (m_enableFunc && function && *function) {
        out += '[';
        out += function;
        out += ':';
        out += QByteArray::number(line);
        out += "] ";
    }
    out += text;
    out += '\n';
    if (m_file.isOpen()) {
        m_file.write(out);
        // Lessons end by the process being killed: nothing may wait in a buffer.
        m_file.flush();
    } else {
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    }
}

}  // namespace zor::log
