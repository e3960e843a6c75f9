#pragma once
// Deletes old and stray log files of the student program at start-up, on its
// own thread, while the start-up continues.

#include <QDate>
#include <QString>
#include <QThread>

class LogHandleThead : public QThread {
    Q_OBJECT
public:
    explicit LogHandleThead(const QString &logFolder, QObject *parent = nullptr);

    // The clean-up itself, for a given "today": every "*.txt" of the folder
    // whose name has no "_", no valid "yyyy_MM_dd_hh_mm_ss" after its first
    // "_", or a date 8 or more days before today is deleted.
    static void cleanFolder(const QString &logFolder, const QDate &today);

protected:
    void run() override;

private:
    QString m_logFolder;
};
