#pragma once
// Day log file writer shared by both programs. One process-wide instance;
// every trace() call becomes one line of the file given to setLogFileInfo().
// Lines are buffered (see BufferedLogFile.h): they reach the file within
// 100 ms, at once after flush(), and at exit or on a crash.

#include "BufferedLogFile.h"

#include <QString>

#include <atomic>

namespace zor::log {

class ZorLog {
public:
    static ZorLog *getInstance();
    static void destroyInstance();

    // Opens (appends to) folder/fileName, creating the folder when missing.
    // Returns whether the file can be written.
    bool setLogFileInfo(const QString &folder, const QString &fileName);
    // When on, each line names the calling function and line.
    void setEnableFunc(bool enable);

    // printf-style; one call writes one line. Thread-safe.
    void trace(const char *file, int line, const char *function, const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;

    // Writes every waiting line now. The message handlers call it after a
    // warning or worse, so that such a line is on disk before anything else
    // happens.
    void flush();

    QString filePath() const;

private:
    ZorLog() = default;
    ~ZorLog();
    void writeLine(const char *function, int line, const QByteArray &text);

    BufferedLogFile m_file;
    std::atomic<bool> m_enableFunc{false};
};

}  // namespace zor::log

using ZorLog = zor::log::ZorLog;
