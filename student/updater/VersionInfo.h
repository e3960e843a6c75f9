#pragma once
// The record of the last version answer, handed by value to the downloader.

#include <QString>
#include <QStringList>

struct VersionInfo {
    QString localVersion;
    QString newVersion;
    int localNumber = 0;
    int newNumber = 0;
    QStringList urls;        // every answer appends its "url"
    int updateType = 0;      // 0 silent, 1 optional, 2 forced
    QString packageType;     // "1" full package, "0" difference package
    QString updateMessage;
    QString installFolder;   // the folder that holds config.ini
    QString fullMd5;
    QString diffMd5;
};
