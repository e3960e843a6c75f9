#include "LogHandleThead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

LogHandleThead::LogHandleThead(const QString &logFolder, QObject *parent)
    : QThread(parent)
    , m_logFolder(logFolder)
{
}

void LogHandleThead::run() { cleanFolder(m_logFolder, QDate::currentDate()); }

void LogHandleThead::cleanFolder(const QString &logFolder, const QDate &today)
{
    const QDir dir(logFolder);
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.txt")});
    for (const QFileInfo &info : entries) {
        if (!info.isFile())
            continue;  // the classroom's sub-folders are not ours to clean
        const QString base = info.completeBaseName();
        const int underscore = base.indexOf(QLatin1Char('_'));
        bool remove = true;
        if (underscore >= 0) {
            const QDateTime stamp = QDateTime::fromString(base.mid(underscore + 1),
                                                          QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
            remove = !stamp.isValid() || stamp.date().daysTo(today) >= 8;
        }
        if (remove)
            QFile::remove(info.absoluteFilePath());
    }
}
