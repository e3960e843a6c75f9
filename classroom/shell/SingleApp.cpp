#include "SingleApp.h"

#include "Context.h"
#include "CrashVault.h"
#include "MessageHandler.h"
#include "NetworkHelper.h"
#include "SecretMask.h"
#include "StartSetting.h"
#include "Utils.h"
#include "WinCompat.h"
#include "ZorLog.h"

#if __has_include("ActionLog.h")
#include "ActionLog.h"
#define ZOR_HAVE_ACTIONLOG 1
#endif

#include <QAbstractButton>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QLockFile>
#include <QMouseEvent>
#include <QNetworkInterface>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <atomic>
#include <cstdio>

using zor::network::NetworkHelper;

namespace {
std::atomic<bool> g_trackReady{false};
QString g_startParamVersion;   // null until the start parameter is read

QString buildDateTime()
{
    // __DATE__ is "Mmm dd yyyy" with a blank-padded day.
    const QDate d = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    const QTime t = QTime::fromString(QString::fromLatin1(__TIME__), QStringLiteral("hh:mm:ss"));
    return d.toString(QStringLiteral("yyyy.MM.dd")) + ' ' + t.toString(QStringLiteral("hh:mm:ss"));
}
}  // namespace

SingleApp::SingleApp(int &argc, char **argv) : QApplication(argc, argv)
{
    m_lockMode = true;
    // The tracking process is this program too; it must never hold the lock.
    const bool trackingRole = track::TrackGetProcessType(arguments()) != track::PROCESS_MAIN;
    if (!trackingRole) {
        m_lockFile = new QLockFile(lockFilePath());
        // A lesson runs for hours: only a dead owner makes the lock stale.
        m_lockFile->setStaleLockTime(0);
        m_isRunning = !m_lockFile->tryLock(0);
    }
    m_argc = argc;
    m_argv = argv;
    if (argc > 0)
        m_programPath = QString::fromLocal8Bit(argv[0]);

    const QString config = Utils::readSetting(QStringLiteral("NetConfig"), QStringLiteral("config")).toString();
    NetworkHelper::useCurlNetwork(!config.contains(QLatin1String("QtNetWorker")));
    NetworkHelper::initialize();
}

SingleApp::~SingleApp()
{
    track::StopTrackProcess();
    ZorLog::destroyInstance();
    unlock();
    delete m_lockFile;
    NetworkHelper::cleanup();
}

QString SingleApp::lockFilePath()
{
    return Utils::userTempDir() + "/zor_kx_student.app.lock";
}

QString SingleApp::perMachineSettingsPath()
{
    return Utils::userTempDir() + "/KX_StuConfig.ini";
}

void SingleApp::unlock()
{
    if (m_lockFile && m_lockFile->isLocked())
        m_lockFile->unlock();
}

QString SingleApp::startParamVersion() { return g_startParamVersion; }
void SingleApp::setStartParamVersion(const QString &version) { g_startParamVersion = version; }
bool SingleApp::trackReady() { return g_trackReady; }

qint64 SingleApp::userNumber()
{
    bool ok = false;
    const qint64 n = Context::instance()->data().studentId.toLongLong(&ok);
    return ok ? n : 0;
}

bool SingleApp::startup()
{
    if (!initLog())
        return false;
    if (!checkStartSetting())
        return false;
    if (m_programPath.isEmpty()) {
        qDebug() << "Can not set current directory to empty!";
        return false;
    }
    QString dir = m_programPath;
    dir.replace('\\', '/');
    const int slash = dir.lastIndexOf('/');
    if (slash >= 0)
        dir = dir.left(slash);
    // A bare file name fails here and the start directory stays current.
    QDir::setCurrent(dir);

    if (!makeDataDirs()) {
        qDebug() << "Check and make dir occer error!";
        return false;
    }
    if (!installTranslators())
        return false;
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    QApplication::setFont(font);
    WorkThreadPool::instance()->setMaxThreadCount(5);

    if (!parseCommandLine())
        return false;
    const QString os = collectSystemInfo();
    startCrashVault(os);
    setCookie();
    startEnterRoom();
    sendEnterRoomMessage();
    return true;
}

bool SingleApp::initLog()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/logs/main";
    const QString name = QStringLiteral("log_%1.txt").arg(QDateTime::currentDateTime().toString("yyyy_MM_dd_hh_mm_ss"));
    m_logFilePath = folder + '/' + name;
    const bool ok = ZorLog::getInstance()->setLogFileInfo(folder, name);
    if (!ok) {
        qDebug() << "Failed to config log!";
        return false;
    }
    ZorLog::getInstance()->setEnableFunc(true);
    qInstallMessageHandler(qtMessageHandler);
    qDebug() << "Create log path:" << folder << "name:" << name << "status:" << ok;
    return true;
}

bool SingleApp::checkStartSetting()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString name = StartSetting::ownName(appDir, QCoreApplication::applicationName());
    qDebug().noquote() << QStringLiteral("build time: %1 version:%2").arg(buildDateTime(), appVersion());

    // Read from the application folder, whatever the start directory.
    QFile file(appDir + "/startsetting.ini");
    if (!file.exists()) {
        std::printf("do not exist start setting, create one\n");
        std::fflush(stdout);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(name.toLocal8Bit());
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray content = file.readAll();
    file.close();
    std::printf("run %s and current is %s\n", content.constData(), name.toLocal8Bit().constData());
    std::fflush(stdout);
    if (QString::fromLocal8Bit(content).trimmed() == name)
        return true;

    QDir parent(appDir);
    if (!parent.cdUp())
        return true;
    QString why;
    const QString target = StartSetting::redirectTarget(parent.absolutePath(), QCoreApplication::applicationName(),
                                                        content, &why);
    if (target.isEmpty()) {
        qWarning() << "startsetting.ini ignored:" << why;
        return true;
    }
    // A content that resolves to this very program (a linked version
    // folder) is this build: starting it again would never end.
    if (target == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return true;
    unlock();
    QFile redirect(parent.absoluteFilePath("startsetting.ini"));
    if (redirect.open(QIODevice::WriteOnly | QIODevice::Truncate))
        redirect.write(content.trimmed());
    // The started build reads the file in its own folder: it must find its
    // own name there, or two builds naming each other would start each
    // other for ever.
    const QString targetDir = QFileInfo(target).absolutePath();
    QFile own(targetDir + "/startsetting.ini");
    if (own.open(QIODevice::WriteOnly | QIODevice::Truncate))
        own.write(StartSetting::ownName(targetDir, QCoreApplication::applicationName()).toLocal8Bit());
    qDebug() << "start setting redirects to" << target;
    QProcess::startDetached(target, QStringList());
    return false;
}

bool SingleApp::makeDataDirs()
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student";
    for (const char *part : {"/images", "/logs/main", "/logs/chat"}) {
        const QString path = root + QLatin1String(part);
        if (!QDir(path).exists() && !QDir().mkpath(path))
            return false;
    }
    return true;
}

bool SingleApp::installTranslators()
{
    const QString language = Utils::readSetting(QStringLiteral("Login"), QStringLiteral("Language")).toString();
    if (language == QLatin1String("english"))
        return installTranslator(QStringLiteral(":/teacher_en.qm"));
    for (const char *path : {":/teacher_cn.qm", ":/qt_zh_CN.qm", ":/student_cn.qm"}) {
        if (!installTranslator(QString::fromLatin1(path)))
            return false;
    }
    return true;
}

bool SingleApp::installTranslator(const QString &path)
{
    auto *translator = new QTranslator(this);
    if (!translator->load(path)) {
        qDebug() << "load path error" << path;
        delete translator;
        return false;
    }
    if (!QCoreApplication::installTranslator(translator)) {
        qDebug() << "install lang error.";
        delete translator;
        return false;
    }
    qDebug() << "install lang success.";
    return true;
}

QString SingleApp::collectSystemInfo()
{
    QString os;
    switch (zor::win::windowsVersion()) {
    case zor::win::WV_WINDOWS7: os = QStringLiteral("win_7"); break;
    case zor::win::WV_WINDOWS8:
    case zor::win::WV_WINDOWS8_1: os = QStringLiteral("win_8"); break;
    case zor::win::WV_WINDOWS10: os = QStringLiteral("win_10"); break;
    default: os = zor::win::systemDescription(); break;
    }
    QString mac, ip;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (!interfaces.isEmpty()) {
        const QNetworkInterface &first = interfaces.first();
        mac = first.hardwareAddress();
        const QList<QNetworkAddressEntry> entries = first.addressEntries();
        if (!entries.isEmpty())
            ip = entries.at(entries.size() >= 2 ? 1 : 0).ip().toString();
    }
#ifdef ZOR_HAVE_ACTIONLOG
    ActionLog::setDeviceInfo(ip, mac, os);
#else
    qDebug() << "device info" << ip << mac << os;
#endif
    return os;
}

void SingleApp::startCrashVault(const QString &os)
{
    const QString dumps =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/CrashDumps";
    CrashVault_SDK::StartCrash(QStringLiteral("20"), os, startParamVersion(), dumps, 255, 2);
    qDebug() << "SingleApp::startCrashVault" << "20" << os << startParamVersion();
    CrashVault_SDK::crashVaultCallBack(delaySetCrashVaultInfo);
    CrashVault_SDK::setClientLogPath(m_logFilePath);
}

void SingleApp::setCookie()
{
    const QString domain = Utils::readSetting(QStringLiteral("NetConfig"), QStringLiteral("cookieDomain")).toString();
    QByteArray cookie = "zorstu=" + m_token.toUtf8() + ";";
    if (!domain.isEmpty())
        cookie += "domain=." + domain.toUtf8();
    qDebug() << "bool __thiscall SingleApp::setCookie(void)" << "Cookie string :"
             << zor::log::maskValue(QString::fromUtf8(cookie), m_token);
    NetworkHelper::setCookies(cookie);
}

bool SingleApp::notify(QObject *receiver, QEvent *event)
{
    const bool result = QApplication::notify(receiver, event);
    if (event->type() == QEvent::MouseButtonPress && receiver && receiver->isWidgetType()) {
        if (auto *button = qobject_cast<QAbstractButton *>(receiver)) {
            if (!button->objectName().isEmpty())
                track::pushKeyEvent(0, button->objectName());
        }
        if (auto *label = qobject_cast<QLabel *>(receiver)) {
            if (!label->objectName().isEmpty())
                track::pushKeyEvent(0, label->objectName());
        }
    }
    return result;
}

void SingleApp::onTrackConnected(bool connected)
{
    g_trackReady = connected;
    // Only a live link is worth a new common record.
    if (connected && userNumber() != 0)
        setTrackInfo();
}

void SingleApp::onTrackNotify(int) {}

void SingleApp::setTrackInfo()
{
    track::TrackPP pp;
    pp.platform = QStringLiteral("PC");
    pp.userId = m_userId;
    pp.userNumber = QString::number(userNumber());
    pp.client = QStringLiteral("stu_pc");
    pp.appVersion = QString::fromLatin1(appVersion());
    pp.osVersion = zor::win::windowsVersionName();
    pp.flag = 0;
    track::SetTrackPP(pp);
    track::pushKeyEvent(1, QStringLiteral("inClassKeyEvent"));
}

void SingleApp::onWareDownload() {}

int SingleApp::readTurnPageCount() const
{
    return readTurnPageCount(Context::instance()->data().planId);
}

int SingleApp::readTurnPageCount(const QString &planId) const
{
    if (planId.isEmpty())
        return 0;
    QSettings s(perMachineSettingsPath(), QSettings::IniFormat);
    bool ok = false;
    const int v = s.value(planId + "/TurnPageCount").toInt(&ok);
    return ok ? v : 0;
}

void SingleApp::writeTurnPageCount(int count)
{
    QString planId = Context::instance()->data().planId;
    if (planId.isEmpty()) {
        qWarning() << "page-turn count not kept: no plan id";
        return;
    }
    QSettings s(perMachineSettingsPath(), QSettings::IniFormat);
    s.setValue(planId + "/TurnPageCount", count);
    s.sync();
}

void SingleApp::setCallBackInfo()
{
    qDebug() << "SingleApp::setCallBackInfo";
    Context *ctx = Context::instance();
    if (ctx->crashInfoState() == 1)
        return;
    const ContextRecord &r = ctx->data();
    qDebug() << "SingleApp::setCallBackInfo" << r.studentId << r.name << r.planId << r.courseName;
    CrashVault_SDK::setUserInfo(r.studentId, r.name);
    CrashVault_SDK::enterLive(r.planId, r.courseName);
}

void delaySetCrashVaultInfo()
{
    Context *ctx = Context::instance();
    const ContextRecord &r = ctx->data();
    qDebug() << "SingleApp::delaySetCrashVaultInfo" << r.studentId << r.name << r.planId << r.courseName;
    if (r.planId.isEmpty()) {
        ctx->setCrashInfoState(2);
        return;
    }
    ctx->setCrashInfoState(1);
    CrashVault_SDK::setUserInfo(r.studentId, r.name);
    CrashVault_SDK::enterLive(r.planId, r.courseName);
}
