#pragma once
// Free helpers of the student program: the per-user data folder, the two
// settings files, file checks, folder removal, the 4:3 board fit and the
// service values filled once at start-up.

#include <QSize>
#include <QString>
#include <QVariant>

namespace Utils {

QString dataFolderName();                   // "zor_kx_student"
bool getHomeDir(QString &out);              // <home>/zor_kx_student, created

// setting.ini in the data folder. Groups and keys match whatever their case.
QVariant getSettingValue(const QString &group, const QString &key);
void setSettingValue(const QString &group, const QString &key, const QString &value);
// [update] AutoDownload, written as "1" or "0" by every writer.
void setAutoDownloadSetting(bool on);

// config.ini in the installation folder (the parent of the program's folder).
QVariant getConfigValue(const QString &group, const QString &key);
void setConfigValue(const QString &group, const QString &key, const QString &value);

// Case-insensitive access to any INI file; used by the two pairs above.
QVariant readIniValue(const QString &file, const QString &group, const QString &key);
void writeIniValue(const QString &file, const QString &group, const QString &key, const QString &value);

bool compareFileMd5(const QString &path, const QString &expectedMd5);
bool removeDir(const QString &path, const QString &keepName);

QSize fitSize4x3(const QSize &src, const QSize &area);
float fitScale();

void setUserEnv(const QString &value);
void setReqInter(const QString &value);
void setStartPage(const QString &value);
void setBossLink(const QString &value);
void setEnvConfig(const QString &value);
QString userEnv();
QString reqInter();
QString startPage();
QString bossLink();
QString envConfig();

// Reads [env] UserEnv and the [addr] overrides of setting.ini into the service
// values (the body of the start-up settings step).
void loadServiceValues();

}  // namespace Utils
