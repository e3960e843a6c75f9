#pragma once
// Static helpers of the classroom program: ending the classroom, the two INI
// files, translations, style sheets, fonts, a few text and image functions
// and the product title.

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QVariant>

class QWidget;

class Utils : public QObject {
    Q_OBJECT
public:
    enum ModuleType {
        ModuleType_NULL = 0,
        ModuleType_SigninManager = 1,
        ModuleType_RedPaperManager = 2,
        ModuleType_InteractTestManager = 3,
        ModuleType_LinkMicManager = 4,
        ModuleType_VoteManager = 5,
        ModuleType_GiftManager = 6,
        ModuleType_AudioBarrageManager = 7,
        ModuleType_LiveListManage = 8,
        ModuleType_ClassRankManager = 58,
        ModuleType_TeachInteraction = 59,
        ModuleType_LivePraise = 61,
    };
    Q_ENUM(ModuleType)

    // Process.
    // Ends the classroom: pushes "outClassKeyEvent", and in the classroom
    // program ends the child processes it started (by id) and then itself.
    static void clearProcess();
    static bool lockMode();

    // Settings. Groups and keys match in any letter case (IniSettings.h).
    static QVariant readSetting(const QString &group, const QString &key);
    static bool writeSetting(const QString &group, const QString &key, const QVariant &value);
    static QVariant readConfigIni(const QString &group, const QString &key);
    static bool getHomeDir(QString &path);
    // <home>/zor_kx_student (empty without a home location); creates nothing.
    static QString appDataPath();
    // setting.ini and config.ini paths.
    static QString settingIniPath();
    static QString configIniPath();
    // Per-user folder for the lock and per-machine settings (created).
    static QString userTempDir();

    // Resources.
    static bool installLanguage(const QString &chinesePath, const QString &englishPath);
    static void installFileQss(const QString &path, QWidget *widget);
    static QString loadFontFamily(const QString &path);
    static void setAppTitle(QWidget *widget);
    static QString productTitle();

    // Text and image functions.
    static QSize availableScreenSize();
    static QString createUuid();
    static QByteArray toJsonBytes(const QJsonObject &object);
    static QPixmap alphaPixmap(const QPixmap &pixmap, int alpha);
    // The system's name; osVersion then gives its version (Windows major and
    // minor as digits, elsewhere the kernel's version). Empty before osName.
    static QString osName();
    static QString osVersion();
    // The text osName gives for a Windows major.minor pair.
    static QString osNameFor(int major, int minor);
    static QNetworkRequest buildHttpsRequest(const QString &url);
};

// Process-wide thread pool; the start-up fixes its size.
class WorkThreadPool : public QThreadPool {
    Q_OBJECT
public:
    static WorkThreadPool *instance();

private:
    WorkThreadPool() = default;
};
