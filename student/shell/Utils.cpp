#include "Utils.h"

#include "DeploySettings.h"
#include "IniSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

struct ServiceValues {
    bool loaded = false;
    QString userEnv, reqInter, startPage, bossLink, envConfig;
};

ServiceValues &serviceValues()
{
    static ServiceValues v;
    if (!v.loaded) {
        v.loaded = true;
        v.userEnv = QStringLiteral("online");
        v.reqInter = DeploySettings::defaultAddress(QStringLiteral("ReqInter"));
        v.startPage = DeploySettings::defaultAddress(QStringLiteral("StartPage"));
        v.bossLink = DeploySettings::defaultAddress(QStringLiteral("BossLink"));
    }
    return v;
}

float g_fitScale = 0.0f;

QString configIniPath()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absolutePath() + QStringLiteral("/config.ini");
}

}  // namespace

namespace Utils {

QString dataFolderName() { return QStringLiteral("zor_kx_student"); }

bool getHomeDir(QString &out)
{
    out = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (out.isEmpty())
        return false;
    out = out + QLatin1Char('/') + dataFolderName();
    return QDir().mkpath(out);
}

QVariant readIniValue(const QString &file, const QString &group, const QString &key)
{
    return zor::settings::readIni(file, group, key);
}

void writeIniValue(const QString &file, const QString &group, const QString &key, const QString &value)
{
    zor::settings::writeIni(file, group, key, value);
}

QVariant getSettingValue(const QString &group, const QString &key)
{
    // The program has one language; the stored choice is not consulted.
    if (key == QLatin1String("Language"))
        return QStringLiteral("chinese");
    QString home;
    if (!getHomeDir(home))
        return 0;
    return readIniValue(home + QStringLiteral("/setting.ini"), group, key);
}

void setSettingValue(const QString &group, const QString &key, const QString &value)
{
    QString home;
    if (!getHomeDir(home))
        return;
    writeIniValue(home + QStringLiteral("/setting.ini"), group, key, value);
}

void setAutoDownloadSetting(bool on)
{
    setSettingValue(QStringLiteral("update"), QStringLiteral("AutoDownload"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

QVariant getConfigValue(const QString &group, const QString &key)
{
    return readIniValue(configIniPath(), group, key);
}

void setConfigValue(const QString &group, const QString &key, const QString &value)
{
    writeIniValue(configIniPath(), group, key, value);
}

bool compareFileMd5(const QString &path, const QString &expectedMd5)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    const QString computed = QString::fromLatin1(hash.result().toHex());
    qInfo().noquote() << "[Utils][compareFileMd5] " + computed + "   " + expectedMd5;
    return computed == expectedMd5;
}

bool removeDir(const QString &path, const QString &keepName)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    if (!dir.exists())
        return true;
    if (dir.dirName() == keepName)
        return true;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        // A link is removed as a link: never walk into what it points at.
        if (info.isDir() && !info.isSymLink())
            removeDir(info.absoluteFilePath(), keepName);
        else
            dir.remove(info.fileName());
    }
    // Only this folder itself goes; its parents are the caller's business.
    return QDir().rmdir(dir.absolutePath());
}

QSize fitSize4x3(const QSize &src, const QSize &area)
{
    const int h = int(src.width() * 0.75);
    if (src.width() <= 0 || h <= 0) {
        g_fitScale = 0.0f;
        return QSize(0, 0);
    }
    const int extra = src.height() > h ? src.height() - h : 0;
    QSize fitted;
    if (qint64(area.height()) * src.width() < qint64(area.width()) * h)
        fitted = QSize(int(qint64(area.height()) * src.width() / h), area.height());
    else
        fitted = QSize(area.width(), int(qint64(area.width()) * h / src.width()));
    g_fitScale = float(fitted.width()) / float(src.width());
    return QSize(fitted.width(), fitted.height() + int(extra * g_fitScale));
}

float fitScale() { return g_fitScale; }

void setUserEnv(const QString &value) { serviceValues().userEnv = value; }

void setReqInter(const QString &value)
{
    serviceValues().reqInter = value.contains(QLatin1String("https://"))
        ? value : QStringLiteral("https://") + value;
}

void setStartPage(const QString &value) { serviceValues().startPage = value; }
void setBossLink(const QString &value) { serviceValues().bossLink = value; }
void setEnvConfig(const QString &value) { serviceValues().envConfig = value; }
QString userEnv() { return serviceValues().userEnv; }
QString reqInter() { return serviceValues().reqInter; }
QString startPage() { return serviceValues().startPage; }
QString bossLink() { return serviceValues().bossLink; }
QString envConfig() { return serviceValues().envConfig; }

void loadServiceValues()
{
    // A missing key gives an empty environment, which requests treat as online.
    setUserEnv(getSettingValue(QStringLiteral("env"), QStringLiteral("UserEnv")).toString());
    const struct { const char *key; void (*set)(const QString &); } overrides[] = {
        {"ReqInter", &setReqInter},
        {"StartPage", &setStartPage},
        {"BossLink", &setBossLink},
        {"EnvConfig", &setEnvConfig},
    };
    for (const auto &o : overrides) {
        const QString value = getSettingValue(QStringLiteral("addr"), QLatin1String(o.key)).toString().trimmed();
        if (!value.isEmpty())
            o.set(value);
    }
}

}  // namespace Utils
