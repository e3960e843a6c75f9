#include "Application.h"

#include "ConfigReply.h"
#include "Context.h"
#include "DeploySettings.h"
#include "MessageBoxW.h"
#include "NetworkHelper.h"
#include "ProtocolDialog.h"
#include "StartupChain.h"
#include "StartupSeams.h"
#include "Utils.h"
#include "ZorLog.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

using zor::network::NetworkHelper;

namespace {

constexpr int kLogLineBytes = 20480;

// Drag state shared by every window of the process.
bool g_dragging = false;
int g_lastX = 0;
int g_lastY = 0;

QByteArray formatPiece(QtMsgType type, QByteArray piece)
{
    piece.replace('\\', QByteArray());
    const char *format = "Debug: %s";
    switch (type) {
    case QtDebugMsg: format = "Debug: %s"; break;
    case QtWarningMsg: format = "Warning: %s"; break;
    case QtCriticalMsg: format = "Critical: %s"; break;
    case QtFatalMsg: format = "Fatal: %s"; break;
    case QtInfoMsg: format = "Info: %s"; break;
    }
    // Each call has its own buffer: messages come from several threads.
    QByteArray buffer(kLogLineBytes, '\0');
    qsnprintf(buffer.data(), kLogLineBytes, format, piece.constData());
    buffer.truncate(int(qstrlen(buffer.constData())));
    return buffer;
}

void pushClick(const QString &objectName)
{
    track::pushKeyEvent(0, objectName);
}

}  // namespace

QList<QByteArray> messagePieces(QtMsgType type, const QString &msg)
{
    QList<QByteArray> out;
    if (msg.startsWith(QLatin1String("libpng warning:")) || msg.startsWith(QLatin1String("selectedTextBackgroundColor")))
        return out;
    QByteArray text = msg.toLocal8Bit();
    while (text.size() > kLogLineBytes) {
        out << formatPiece(type, text.left(kLogLineBytes));
        text.remove(0, kLogLineBytes);
    }
    out << formatPiece(type, text);
    return out;
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    zor::log::ZorLog *log = zor::log::ZorLog::getInstance();
    for (const QByteArray &line : messagePieces(type, msg))
        log->trace(context.file, context.line, context.function, "%s", line.constData());
    // Warnings and worse are on disk before the program goes on (or aborts).
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        log->flush();
}

bool createLogFile(QString &logFolder)
{
    logFolder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/zor_kx_student/logs");
    const QString name = QStringLiteral("student_%1.txt")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")));
    QDir dir(logFolder);
    if (!dir.exists())
        dir.mkdir(logFolder);
    const bool ok = zor::log::ZorLog::getInstance()->setLogFileInfo(logFolder, name);
    qDebug() << "Create log path:" << logFolder << "name:" << name << "status:" << ok;
    Context::instance()->data()->logFileName = name;
    return ok;
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    qInstallMessageHandler(messageHandler);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QFont f = font();
    f.setFamily(QStringLiteral("Microsoft YaHei"));
    setFont(f);
    m_lockFile = std::make_unique<QLockFile>(lockPath());
    installTranslators();
    installStyleSheets();
    chooseNetworkBackEnd();
    NetworkHelper::addRawHeader("Content-Type", "application/json");
    NetworkHelper::initialize();
}

Application::~Application()
{
    if (m_lockFile) {
        if (m_lockFile->isLocked())
            m_lockFile->unlock();
        m_lockFile.reset();
    }
    const QString restart = property("RestartExePath").toString();
    // The new version's program is started by its absolute path, never
    // through the desktop's URL handler (which could open any file type).
    const QFileInfo restartInfo(restart);
    if (!restart.isEmpty() && restartInfo.isAbsolute() && restartInfo.isFile() && restartInfo.isExecutable())
        QProcess::startDetached(restartInfo.absoluteFilePath(), {}, restartInfo.absolutePath());
    NetworkHelper::cleanup();
}

QString Application::lockPath()
{
    // Per user, beside the classroom's lock: a lock in the shared temporary
    // folder could be taken by another account and keep this user's program
    // from starting.
    return userCacheDir() + QStringLiteral("/zor_kx_lock_stu");
}

QString Application::userCacheDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString dir = base + QStringLiteral("/zor_kx_student");
    QDir().mkpath(dir);
    return dir;
}

QString Application::lockFilePath() const { return lockPath(); }

void Application::installTranslators()
{
    const QStringList files{QStringLiteral("langs/zh_CN_Stu.qm"), QStringLiteral("langs/zh_CN_Core.qm")};
    for (const QString &file : files) {
        const QString path = QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), file);
        auto *translator = new QTranslator(this);
        if (!translator->load(path)) {
            delete translator;
            continue;
        }
        if (installTranslator(translator))
            qInfo() << "Install lang success, path:" << path;
        else
            qInfo() << "Install lang error, path:" << path;
    }
}

void Application::installStyleSheets()
{
    const QStringList files{QStringLiteral("stylesheet/login.qss"), QStringLiteral("stylesheet/hbar.qss"),
                            QStringLiteral("stylesheet/vbar.qss"), QStringLiteral("stylesheet/checkbox.qss"),
                            QStringLiteral("stylesheet/learncenter.qss")};
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        if (!text.isEmpty())
            setStyleSheet(styleSheet() + text);
    }
}

void Application::chooseNetworkBackEnd()
{
    QString home;
    QString config;
    if (Utils::getHomeDir(home))
        config = Utils::readIniValue(home + QStringLiteral("/setting.ini"), QStringLiteral("NetConfig"),
                                     QStringLiteral("config")).toString();
    if (config.contains(QLatin1String("QtNetWorker"))) {
        qInfo() << "use Qt net work helper";
        NetworkHelper::useCurlNetwork(false);
    } else {
        qInfo() << "use curl net work helper";
        NetworkHelper::useCurlNetwork(true);
    }
}

bool Application::isRunning()
{
    return !(m_lockFile && m_lockFile->tryLock(500));
}

void Application::showRunningBox()
{
    MessageBoxW::showMessage(nullptr, QString(), QStringLiteral("程序正在运行中！"), 1,
                             QStringLiteral("确定"), QStringLiteral("取消"));
}

void Application::loadSettings() { Utils::loadServiceValues(); }

bool Application::getConfig()
{
    m_configResult = -1;
    requestInfo();
    // The reply, its time-out or the retry box always bring an event.
    while (m_configResult < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return m_configResult == 0;
}

void Application::requestInfo()
{
    const QString url = DeploySettings::configUrl(Utils::userEnv());
    qInfo().noquote() << "[Application][requestInfo] " + url;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("type"), 1}}).toJson(QJsonDocument::Compact);
    auto *helper = new NetworkHelper(this, QStringLiteral("getConfig"));
    connect(helper, &NetworkHelper::httpFinished, this, &Application::onGetConfigResult);
    qInfo().noquote() << "Url:" << url << body;
    helper->post(url, body, false, 3000);
}

void Application::onGetConfigResult(bool stat, QJsonValue jsonValue, QString errMsg)
{
    qInfo().noquote() << "onGetConfigResult " + errMsg;
    if (QObject *helper = sender())
        helper->deleteLater();

    // A reply without a configuration is as much a failure as no reply.
    if (stat && ConfigReply::apply(*Context::instance()->data(), jsonValue.toObject())) {
        m_configResult = 0;
        return;
    }
    if (stat)
        qWarning() << "[Application][onGetConfigResult] the reply holds no configuration";
    const int answer = MessageBoxW::showMessage(nullptr, QStringLiteral("错误"),
                                                QStringLiteral("获取配置文件失败，请您检查网络后重试"), 1,
                                                QStringLiteral("重试"), QStringLiteral("取消"));
    if (answer == 1)
        requestInfo();
    else
        m_configResult = 1;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    const bool result = QApplication::notify(receiver, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (receiver->isWidgetType()) {
            if (auto *button = qobject_cast<QAbstractButton *>(receiver); button && !button->objectName().isEmpty())
                pushClick(button->objectName());
            if (auto *label = qobject_cast<QLabel *>(receiver); label && !label->objectName().isEmpty())
                pushClick(label->objectName());
        } else if (auto *window = qobject_cast<QWindow *>(receiver)) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->pos().y() <= 60) {
                g_dragging = true;
                const QPoint global = window->mapToGlobal(me->pos());
                g_lastX = global.x();
                g_lastY = global.y();
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        g_dragging = false;
        break;
    case QEvent::MouseMove:
        if (g_dragging) {
            if (auto *window = qobject_cast<QWindow *>(receiver)) {
                const QPoint global = window->mapToGlobal(static_cast<QMouseEvent *>(event)->pos());
                emit sigWindowMove(window->objectName(), global.x() - g_lastX, global.y() - g_lastY);
                g_lastX = global.x();
                g_lastY = global.y();
            }
        }
        break;
    default:
        break;
    }
    return result;
}

void Application::onTrackConnected(bool) {}
void Application::onTrackNotify(int) {}

QString Application::consentMarkerPath() { return userCacheDir() + QStringLiteral("/zor-stu-agreed-file"); }

bool Application::isAgreed()
{
    if (QFileInfo::exists(consentMarkerPath()))
        return true;
    clearCache();
    return false;
}

namespace {

// Removes base/relative when no part of the way from base is a link, so the
// removal stays inside base.
void removeInside(const QString &base, const QString &relative)
{
    if (base.isEmpty())
        return;
    QString path = base;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            qWarning() << "[Application][clearCache] link left alone:" << path;
            return;
        }
        if (!info.exists())
            return;
    }
    Utils::removeDir(path, QString());
}

}  // namespace

void Application::clearCache()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    qInfo().noquote() << Q_FUNC_INFO << data;
    const int cut = data.lastIndexOf(QLatin1Char('/'));
    // The program's own folder must have a name: never work on "/" or "".
    if (cut < 0 || cut == data.size() - 1)
        return;
    removeInside(data, QStringLiteral("cache"));
    removeInside(data, QStringLiteral("QtWebEngine"));
    const QString classroom = data.left(cut + 1) + QStringLiteral("ZorLiveRoomStu");
    removeInside(classroom, QStringLiteral("cache/QtWebEngine"));
    removeInside(classroom, QStringLiteral("QtWebEngine"));
}

bool Application::showProtocolDialog()
{
    ProtocolDialog dialog(nullptr);
    dialog.exec();
    return true;
}

bool Application::update() { return StartupChain::runUpdateStep(StartupSeams::updater()); }

void Application::showMainWindow()
{
    m_mainWindow = StartupSeams::createMainWindow();
    if (!m_mainWindow)
        return;
    m_mainWindow->show();
    qInfo() << "[Application][showMainWindow] main window shown";
}
