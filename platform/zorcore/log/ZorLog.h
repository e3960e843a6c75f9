#pragma once
// Day log file writer shared by both programs. One process-wide instance;
// every trace() call becomes one line of the file given to setLogFileInfo().

#include <QFile>
#include <QMutex>
#include <QString>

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

    QString filePath() const;

private:
    ZorLog() = default;
    ~ZorLog();
    void writeLine(const char *function, int line, const QByteArray &text);

    mutable QMutex m_mutex;
    QFile m_file;
    bool m_enableFunc = false;
};

}  // namespace zor::log

using ZorLog = zor::log::ZorLog;
