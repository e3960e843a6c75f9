#include "Utils.h"

#include <QSysInfo>

#include "ChildProcesses.h"
#include "EventTrail.h"
#include "IniSettings.h"
#include "SingleApp.h"
#include "StyledMessageBox.h"
#include "WinCompat.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QPainter>
#include <QSysInfo>
#include <QScreen>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTranslator>
#include <QUuid>
#include <QWidget>

namespace {

const char kProductTitle[] = "澄溪1对1学生版";

QString g_osVersionText;

}  // namespace

// ---- process ----

void Utils::clearProcess()
{
    track::pushKeyEvent(1, QStringLiteral("outClassKeyEvent"));
    qDebug() << "void __cdecl Utils::clearProcess(void)" << "start exit";
    if (!qobject_cast<SingleApp *>(QCoreApplication::instance()))
        return;
    // The tracking process first gets what is still queued, then its link
    // closes; every other child we started is ended by its id.
    track::StopTrackProcess();
    zor::win::ChildProcesses::endAll();
    zor::win::ChildProcesses::endSelf(0);
}

bool Utils::lockMode()
{
    if (SingleApp *app = qobject_cast<SingleApp *>(QCoreApplication::instance()))
        return app->lockMode();
    return true;
}

// ---- settings ----

QString Utils::appDataPath()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty())
        return QString();
    return home + "/zor_kx_student";
}

QString Utils::settingIniPath()
{
    return appDataPath() + "/setting.ini";
}

QString Utils::configIniPath()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absoluteFilePath("config.ini");
}

QString Utils::userTempDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + "/.cache";
    const QString dir = base + "/zor_kx_student";
    QDir().mkpath(dir);
    return dir;
}

QVariant Utils::readSetting(const QString &group, const QString &key)
{
    return zor::settings::readIni(settingIniPath(), group, key);
}

bool Utils::writeSetting(const QString &group, const QString &key, const QVariant &value)
{
    if (group.isEmpty() || key.isEmpty())
        return false;
    QDir().mkpath(appDataPath());
    return zor::settings::writeIni(settingIniPath(), group, key, value);
}

QVariant Utils::readConfigIni(const QString &group, const QString &key)
{
    return zor::settings::readIni(configIniPath(), group, key);
}

bool Utils::getHomeDir(QString &path)
{
    path = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (path.isEmpty())
        return false;
    path += "/zor_kx_student";
    return QDir().mkpath(path);
}

// ---- resources ----

bool Utils::installLanguage(const QString &chinesePath, const QString &englishPath)
{
    static const char *sig = "bool __cdecl Utils::installLanguage(const class QString &,const class QString &)";
    const QString language = readSetting("Login", "Language").toString();
    const QString path = language == QLatin1String("english") ? englishPath : chinesePath;
    qDebug() << sig << language << path;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path)) {
        qDebug() << sig << "load path error.";
        delete translator;
        return false;
    }
    if (!QCoreApplication::installTranslator(translator)) {
        qDebug() << sig << "install lang error.";
        delete translator;
        return false;
    }
    qDebug() << sig << "install lang success.";
    return true;
}

void Utils::installFileQss(const QString &path, QWidget *widget)
{
    static QHash<QString, QByteArray> cache;
    if (!widget)
        return;
    auto it = cache.constFind(path);
    if (it == cache.constEnd()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            qDebug() << "void __cdecl Utils::installFileQss(const class QString &,class QWidget *)" << path
                     << "read failed";
            return;
        }
        it = cache.insert(path, f.readAll());
    }
    widget->setStyleSheet(QString::fromUtf8(it.value()));
}

QString Utils::loadFontFamily(const QString &path)
{
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return it.value();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug() << "Open font file error";
        return QString();
    }
    const int id = QFontDatabase::addApplicationFontFromData(f.readAll());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return QString();
    cache.insert(path, families.first());
    return families.first();
}

void Utils::setAppTitle(QWidget *widget)
{
    if (!widget)
        return;
    readSetting("Login", "Language");   // read as the product does; the title is fixed
    widget->setWindowTitle(productTitle());
}

QString Utils::productTitle()
{
    return QString::fromUtf8(kProductTitle);
}

// ---- text and image functions ----

QSize Utils::availableScreenSize()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

QString Utils::createUuid()
{
    return QUuid::createUuid().toString();
}

QByteArray Utils::toJsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QPixmap Utils::alphaPixmap(const QPixmap &pixmap, int alpha)
{
    if (pixmap.isNull())
        return pixmap;
    QPixmap result(pixmap.size());
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(result.rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawPixmap(0, 0, pixmap);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(result.rect(), QColor(0, 0, 0, qBound(0, alpha, 255)));
    p.end();
    return result;
}

QString Utils::osNameFor(int major, int minor)
{
    if (major == 5) {
        switch (minor) {
        case 0: return QStringLiteral("Windows 2000");
        case 1: return QStringLiteral("Windows XP");
        case 2: return QStringLiteral("windows vista");
        default: return QString();
        }
    }
    if (major == 6) {
        switch (minor) {
        case 0: return QStringLiteral("Windows 2003");
        case 1: return QStringLiteral("windows 7");
        case 2: return QStringLiteral("windows 10");
        case 3: return QStringLiteral("windows 8");
        default: return QString();
        }
    }
    return QString();
}

QString Utils::osName()
{
    int major = 0, minor = 0;
    if (zor::win::getVersionEx(&major, &minor)) {
        g_osVersionText = QString::number(major) + QString::number(minor);
        return osNameFor(major, minor);
    }
    // No Windows version here: the system's own name and version, and the
    // kernel's version.
    g_osVersionText = QSysInfo::kernelVersion();
    return QSysInfo::prettyProductName();
}

QString Utils::osVersion()
{
    return g_osVersionText;
}

QNetworkRequest Utils::buildHttpsRequest(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    if (!url.contains(QLatin1String("https")))
        return request;
    const QString path = QCoreApplication::applicationDirPath() + "/ca-bundle.crt";
    if (!QFile::exists(path)) {
        // One button; the second text is named but not shown.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            StyledMessageBox::showMessage(QStringLiteral("Error"), QStringLiteral("Https crt does not exist!"), 2,
                                          QStringLiteral("OK"), QString::fromUtf8("取消"));
        else
            qWarning() << "Https crt does not exist!";
        return request;
    }
    // The bundle may hold several certificates (PEM); a single DER one is read too.
    QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (certs.isEmpty())
        certs = QSslCertificate::fromPath(path, QSsl::Der, QSslCertificate::PatternSyntax::FixedString);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(certs);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(conf);
    return request;
}

WorkThreadPool *WorkThreadPool::instance()
{
    static WorkThreadPool *pool = new WorkThreadPool;
    return pool;
}
