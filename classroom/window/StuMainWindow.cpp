#include "StuMainWindow.h"
#include "WebEngineviewQML.h"

#include "Context.h"
#include "ControllableToast.h"
#include "DataCenter.h"
#include "GraphicsData.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "ClassroomPlugins.h"
#include "HybirdPluginManager.h"
#include "InkWire.h"
#include "IrcMessageManager.h"
#include "IrcRoomInfo.h"
#include "MainHelper.h"
#include "MainWindowHooks.h"
#include "MessagingHooks.h"
#include "ModuleTable.h"
#include "NcFramelessHelper.h"
#include "QHori.h"
#include "RepaintPacer.h"
#include "NetworkHelper.h"
#include "SingleApp.h"
#include "StyledMessageBox.h"
#include "TeacherIRCManager.h"
#include "Utils.h"
#include "VkBridgeConfig.h"
#include "VkIrcNotice.h"
#include "VkPluginManager.h"
#include "WinCompat.h"
#include "WelcomePageDialog.h"
#include "InteractiveAnswerHandler.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace {

StuMainWindow *g_window = nullptr;

// The chat login follows the first media "joined" of the process; a refresh
// logs in again by itself.
bool g_chatStarted = false;
// The kick-out runs once per process.
bool g_kickedOut = false;
// The last media status of the process, for the tracking event.
int g_lastTrackedRtcStatus = -1;

constexpr int kRequestTryMs = 3000;
// Repaints of the window take at most about half a core: the next one waits
// twice the CPU time the last ones took, never more than 200 ms.
constexpr double kRepaintCostShare = 2.0;
constexpr int kRepaintMaxGapMs = 200;

QWidget *makeArea(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

template <typename Layout>
Layout *zeroLayout(QWidget *on, const char *name)
{
    auto *layout = new Layout(on);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A signature-based connection to a neighbour, logged when the neighbour
// lacks the signal or slot it is documented to have.
QMetaObject::Connection wire(QObject *sender, const char *signal, QObject *receiver, const char *member)
{
    if (!sender || !receiver)
        return {};
    QMetaObject::Connection c = QObject::connect(sender, signal, receiver, member);
    if (!c)
        qWarning() << "[window] could not connect" << sender << signal + 1 << "to" << receiver << member + 1;
    return c;
}

void startChatOnce()
{
    if (g_chatStarted)
        return;
    g_chatStarted = true;
    TeacherIRCManager::instance()->connectIrcServer();
}

void trackEvent(const QString &event, int code, const QString &detail)
{
    MessagingHooks::instance().trackKeyEvent(event, QString(QChar(code)), detail);
}

QString &deployFile()
{
    static QString path;
    return path;
}

// The deployment file of the installation, beside the programs.
QString deployValue(const QString &group, const QString &key)
{
    const QString path = deployFile().isEmpty()
                             ? QCoreApplication::applicationDirPath() + QStringLiteral("/student_deploy.ini")
                             : deployFile();
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(group + QLatin1Char('/') + key).toString().trimmed();
}

QString updateHostOf(const QString &env)
{
    QString host = deployValue(QStringLiteral("updateHost"), env);
    if (host.isEmpty() && env != QLatin1String("online"))
        host = deployValue(QStringLiteral("updateHost"), QStringLiteral("online"));
    return host;
}

// The token goes only over TLS and only to the service's own hosts: the
// hosts of the start parameter and the update service's.
bool mayCarryToken(const QUrl &url)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    if (zor::network::NetworkHelper::serviceHosts().contains(host))
        return true;
    for (const char *env : {"online", "beta", "dev"}) {
        const QString origin = updateHostOf(QLatin1String(env));
        if (!origin.isEmpty() && QUrl(QStringLiteral("https://") + origin).host().toLower() == host)
            return true;
    }
    return false;
}

QJsonObject dataOfReply(const QByteArray &body, bool *ok)
{
    *ok = false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("errorcode")).toInt() != 0)
        return {};
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();
    *ok = !data.isEmpty();
    return data;
}

}  // namespace

StuMainWindow::StuMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setupUi();
    // The board's GL scene makes every repaint of this window a composition
    // of the whole window, paced by what it costs (see RepaintPacer).
    new RepaintPacer(this, kRepaintCostShare, kRepaintMaxGapMs);
    m_network = new QNetworkAccessManager;

    const QRect r = MainWindowHooks::instance().availableGeometry();
    setFixedSize(r.size());
    move(r.topLeft());
    connect(QApplication::desktop(), SIGNAL(resized(int)), this, SLOT(onResized(int)));
    Utils::setAppTitle(this);
    setWindowIcon(QIcon(QStringLiteral("resources/1v1_student.png")));
    setWindowFlag(Qt::FramelessWindowHint);
    g_window = this;
    installMessagingEntries();
    // The board helper hands the scene only courseware addresses this check accepts.
    MainHelper::setCoursewareUrlCheck([](const QString &url) { return coursewareUrlAllowed(QUrl(url)); });
    connect(m_graphicsToolBar, SIGNAL(moved(int, int)), this, SLOT(onSubMove(int, int)));
    connect(m_topSetting, SIGNAL(moved(int, int)), this, SLOT(onSubMove(int, int)));

    initView();
    initEyeModel();
    connectBridge();

    m_pauseCover = new QLabel(this);
    m_pauseCover->setStyleSheet(QStringLiteral(
        "background-color: rgba(0, 0, 0, 0.8);color: rgb(255, 255, 255);font: 48px \"Microsoft YaHei\";"));
    m_pauseCover->setAlignment(Qt::AlignCenter);
    m_pauseCover->hide();
    m_pauseCover->setText(QStringLiteral("课间休息"));
    m_pauseCover->setAttribute(Qt::WA_TransparentForMouseEvents);

    wire(MainWindowHooks::instance().topSettingManager(), SIGNAL(sigRefresh()), this, SLOT(on_refresh_room()));

    m_praiseBadge = new QWidget(this);
    m_praiseBadge->setObjectName(QStringLiteral("praiseBadge"));
    m_praiseBadge->setFixedSize(56, 56);
    m_praiseBadge->setAttribute(Qt::WA_StyledBackground);
    m_praiseBadge->setStyleSheet(QStringLiteral("QWidget{background: rgba(66,66,66,230);border-radius: 28px}"));
    m_praiseBadge->hide();
    m_praiseIcon = new QLabel(m_praiseBadge);
    m_praiseIcon->setFixedSize(32, 32);
    m_praiseIcon->move(12, 6);
    m_praiseIcon->setStyleSheet(QStringLiteral("QLabel{background: transparent; image: url(:/praise.png)}"));
    m_praiseCount = new QLabel(m_praiseBadge);
    m_praiseCount->setObjectName(QStringLiteral("praiseCount"));
    m_praiseCount->setAlignment(Qt::AlignCenter);
    m_praiseCount->setFixedHeight(12);
    m_praiseCount->setFixedWidth(56);
    m_praiseCount->move(0, 38);
    m_praiseCount->setStyleSheet(
        QStringLiteral("QLabel{background: transparent; color:rgb(255,255,255);font-size:12px}"));
}

void StuMainWindow::setupUi()
{
    setObjectName(QStringLiteral("StuMainWindow"));
    resize(1280, 760);
    m_central = makeArea("centralwidget", this);
    auto *outer = zeroLayout<QVBoxLayout>(m_central, "verticalLayout_2");

    m_topBar = makeArea("topBar", m_central);
    m_topBar->setMinimumSize(0, 40);
    m_topBar->setMaximumSize(16777215, 40);
    auto *top = zeroLayout<QHBoxLayout>(m_topBar, "horizontalLayout_2");
    m_graphicsToolBar = new MoveableWidgetHelper(m_topBar);
    m_graphicsToolBar->setObjectName(QStringLiteral("graphicsToolBar"));
    m_graphicsToolBar->setMinimumSize(0, 40);
    m_graphicsToolBar->setMaximumSize(16777215, 40);
    m_graphicsToolBar->setStyleSheet(QStringLiteral(
        "QWidget#graphicsToolBar{\nbackground:transparent;border:1px solid ;\n\tborder-left-color: rgba(0, 0, 0, 0);\n"
        "\tborder-right-color: rgba(0, 0, 0, 0);\n\tborder-top-color: rgba(120, 120, 120, 150);\n"
        "\tborder-bottom-color: rgba(120, 120, 120, 150);\nbackground-color:rgba(52,52,52,1);\n}"));
    m_topSetting = new MoveableWidgetHelper(m_topBar);
    m_topSetting->setObjectName(QStringLiteral("TopSeting"));
    m_topSetting->setFixedSize(320, 40);
    m_topSetting->setStyleSheet(QStringLiteral("background-color:rgba(52,52,52,1);"));
    top->addWidget(m_graphicsToolBar, 3);
    top->addWidget(m_topSetting, 1);

    auto *body = makeArea("bodyArea", m_central);
    auto *bodyLayout = zeroLayout<QHBoxLayout>(body, "horizontalLayout");
    m_mainPageStack = new QStackedWidget(body);
    m_mainPageStack->setObjectName(QStringLiteral("mainPageStack"));
    m_mainPageStack->setStyleSheet(QStringLiteral("background-color:rgba(27,27,27,1);"));
    m_page = makeArea("page", nullptr);
    m_mainPageStack->addWidget(m_page);
    m_pageLabel = new QLabel(m_page);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setGeometry(890, 680, 52, 24);
    m_pageLabel->setStyleSheet(QStringLiteral(
        "QLabel#pageLabel{\n\tbackground-color:#979797;\n    color:white;\n    border-top-left-radius:2px;\n"
        "    border-top-right-radius:2px;\n    border-bottom-right-radius: 2px;\n    border-bottom-left-radius: 2px;\n}"));
    m_mainPageStack->setCurrentIndex(0);

    m_bodyRightArea = makeArea("bodyRightArea", body);
    m_bodyRightArea->setMinimumSize(320, 0);
    m_bodyRightArea->setMaximumSize(320, 16777215);
    auto *right = zeroLayout<QVBoxLayout>(m_bodyRightArea, "verticalLayout");
    m_headArea = makeArea("headArea", m_bodyRightArea);
    m_headArea->setFixedSize(320, 240);
    m_interactControl = makeArea("interactControl", m_bodyRightArea);
    m_interactControl->setFixedSize(320, 36);
    m_interactControl->setAttribute(Qt::WA_StyledBackground);
    m_interactControl->setStyleSheet(QStringLiteral(
        "QWidget#interactControl{\n\tborder-left : 0px solid #19FFFFFF;\nbackground-color:rgba(47,47,47,1);\n}"));
    m_chat = new QStackedWidget(m_bodyRightArea);
    m_chat->setObjectName(QStringLiteral("chat"));
    m_chat->setMinimumSize(320, 0);
    m_chat->setMaximumSize(320, 16777215);
    m_chat->setStyleSheet(QStringLiteral(
        "QStackedWidget#chat{\n  border:1px solid ;\n\tborder-left-color: rgba(120, 120, 120, 150);\n"
        "\tborder-right-color: rgba(120, 120, 120, 150);\n\tborder-top-color: rgba(120, 120, 120, 150);\n"
        "\tborder-bottom-color: rgba(120, 120, 120, 150);\nbackground-color:rgba(52,52,52,1);\n}"));
    m_chatArea = makeArea("chatArea", nullptr);
    m_chatArea->setStyleSheet(QStringLiteral("background-color:rgba(52,52,52,1);"));
    m_noteArea = makeArea("noteArea", nullptr);
    m_noteArea->setMinimumSize(320, 0);
    m_noteArea->setMaximumSize(320, 16777215);
    m_chat->addWidget(m_chatArea);
    m_chat->addWidget(m_noteArea);
    right->addWidget(m_headArea);
    right->addWidget(m_interactControl);
    right->addWidget(m_chat);

    bodyLayout->addWidget(m_mainPageStack);
    bodyLayout->addWidget(m_bodyRightArea);
    outer->addWidget(m_topBar);
    outer->addWidget(body);
    setCentralWidget(m_central);

    setWindowTitle(QCoreApplication::translate("StuMainWindow", "MainWindow"));
    // The notes page is in front until the interaction tabs switch.
    m_chat->setCurrentWidget(m_noteArea);
}

void StuMainWindow::placeInto(QWidget *area, QWidget *content)
{
    if (!content || content == area)
        return;
    if (!area->layout())
        zeroLayout<QVBoxLayout>(area, "contentLayout");
    area->layout()->addWidget(content);
}

void StuMainWindow::initView()
{
    MainWindowHooks &h = MainWindowHooks::instance();
    const QSize pageSize(width() - 320, height() - 40);
    m_mainPageStack->resize(pageSize);
    m_page->resize(pageSize);
    placeInto(m_headArea, h.publishCreateHeadVideo(m_headArea));
    placeInto(m_graphicsToolBar, h.graphicsToolCreate(m_graphicsToolBar));
    h.pageSetRoleType(0);
    h.pageSetParentWidget(m_page);
    placeInto(m_interactControl, h.interactButtonCreate(m_interactControl));
    placeInto(m_topSetting, h.topSettingCreate(m_topSetting));

    m_pageLabel->setText(QStringLiteral("1/11"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    const QPoint g = m_page->mapToGlobal(QPoint(0, 0));
    const int lw = m_pageLabel->width();
    const int lh = m_pageLabel->height();
    QWidget *board = h.pageQuickWidget();
    const int qw = board ? board->width() : 0;
    m_pageLabel->setGeometry(width() + g.x() - int((m_page->width() - qw) * 0.5) - lw - 334,
                             height() + g.y() - lh - 54, lw, lh);
    m_pageLabel->raise();
    m_pageLabel->hide();
}

void StuMainWindow::initEyeModel()
{
    const QString mode = Utils::readSetting(QStringLiteral("eyeModel"), QStringLiteral("UserModel")).toString().trimmed();
    if (mode != QLatin1String("open"))
        return;
    QHoriManager::instance()->setEyeProtection(true);
    MainWindowHooks::instance().topSettingSetEyeSwitchOn(true);
}

void StuMainWindow::connectBridge()
{
    HybirdPluginManager::instance()->registerPlugins();
    registerClassroomPlugins();
    // Courseware pages reach the lesson's chat through the bridge, and only
    // pages from the configured origins (plus our own pages) may use it.
    VkIrcNotice::setSender([](const QByteArray &notice) {
        return TeacherIRCManager::instance()->sendNoticeToAllChannels(notice);
    });
    const VkBridgeConfig bridgeConfig = currentBridgeConfig();
    VkPluginManager::instance()->setAllowList(bridgeConfig.allowList());
    WebEngineviewQML::setPageConfigScript(bridgeConfig.pageConfigScript());
}

StuMainWindow::~StuMainWindow()
{
    // The screen saver may run again once the lesson's window is gone.
    zor::win::setThreadExecutionState(zor::win::ES_CONTINUOUS);
    if (g_window == this)
        g_window = nullptr;
    delete m_network;
}

StuMainWindow *StuMainWindow::instance()
{
    return g_window;
}

void StuMainWindow::init()
{
    qDebug() << "void __thiscall StuMainWindow::init(void)";
    MainWindowHooks &h = MainWindowHooks::instance();
    placeInto(m_chatArea, h.chatCreate(m_chatArea, m_chat));
    placeInto(m_noteArea, h.noteCreate(m_noteArea, m_chat));
    h.handWriteResetToDefault();
    IrcMessageManager::instance()->subscribeMessages();
    // The drawing tools stay off until the scribble link is up.
    IrcMessageManager::instance()->setGraphicsEnable(false);
    initModules();
    if (DataCenter::instance()->m_coursewareType != 2) {
        // Its page signals reach the window's courseware slots, which come
        // with the window's reactions to the teacher's notices.
        m_courseVm = h.courseCreate();
        if (m_courseVm) {
            m_courseVm->setParent(this);
            connectCourseModel();  // its echoed transfer messages are wired with the notices
        }
    }
    QTimer::singleShot(200, this, SLOT(delayDo()));
}

namespace {
modules::Wiring moduleWiring(StuMainWindow *window)
{
    MainWindowHooks &h = MainWindowHooks::instance();
    return modules::Wiring{window, h.interactButtonManager(), h.noteScribbleManager()};
}
}  // namespace

void StuMainWindow::initModules()
{
    modules::initModules(DataCenter::instance()->m_moduleData, moduleWiring(this));
}

bool StuMainWindow::matchModules(int id, QByteArray &name, QJsonObject &config)
{
    return modules::matchModules(id, name, config, moduleWiring(this));
}

void StuMainWindow::delayDo()
{
    MainWindowHooks &h = MainWindowHooks::instance();
    if (InkRelaySdk::InkRelay *worker = h.worker()) {
        wire(h.topSettingManager(), SIGNAL(closeSignal()), this, SLOT(onExitRoom()));
        connect(worker, &InkRelaySdk::InkRelay::serverBodyReady, this, &StuMainWindow::onSendData);
    }
    m_inkTablet = h.inkTabletCreate(this);
    h.headSetCameraOn(true);
    h.publishStartVideoMix();
    QObject *notes = h.noteScribbleManager();
    wire(notes, SIGNAL(sendStuNoteMsg(QByteArray)), this, SLOT(onSendPriMsg(QByteArray)));
    wire(TeacherIRCManager::instance(), SIGNAL(joinStudentNick(QString)), notes, SLOT(onSendCurrentNoteStatus()));
}

// ---------------------------------------------------------------------------
// Module slots

void StuMainWindow::onUpdateIRCNotice(QByteArray array)
{
    TeacherIRCManager::instance()->sendNoticeToAllChannels(array);
}

void StuMainWindow::onSendPriMsg(QByteArray array)
{
    const QString channel = Context::instance()->data().ircRooms.join(QString());
    qDebug() << "void __thiscall StuMainWindow::onSendPriMsg(const class QByteArray &)" << channel << " "
             << QString::fromUtf8(array);
    TeacherIRCManager::instance()->sendNoticeToChannel(channel, array);
}

void StuMainWindow::onUpdateIRCTopic(QString key, QJsonValue obj)
{
    TeacherIRCManager::instance()->setTopic(key, obj.toVariant());
    TeacherIRCManager::instance()->sendTopicToAllChannels();
}

void StuMainWindow::onAddMetaData(QVariantMap datas)
{
    QList<QPair<QString, QVariant>> pairs;
    for (auto it = datas.cbegin(); it != datas.cend(); ++it)
        pairs.append(qMakePair(it.key(), it.value()));
    qDebug() << "void __thiscall StuMainWindow::onAddMetaData(const class QMap<class QString,class QVariant> &)"
             << datas;
    MainWindowHooks::instance().publishAppendMetadata(pairs);
}

int StuMainWindow::onIrcOnlineNum()
{
    return IrcRoomInfo::instance()->onlineCount();
}

void StuMainWindow::onLogToUpload(QString, QJsonObject) {}

// ---------------------------------------------------------------------------
// Window behaviour

void StuMainWindow::onResized(int)
{
    ControllableToast::showToast(tr("Resolution changes, page is abnormal, please to exit and re-enter"),
                                 ControllableToast::TIP_WARNING, 3000, true);
}

void StuMainWindow::keyPressEvent(QKeyEvent *event)
{
    MainWindowHooks::instance().graphicsToolShortcutKey(event->key());
}

void StuMainWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#2E3449")));
}

void StuMainWindow::closeEvent(QCloseEvent *) {}

void StuMainWindow::closeWindow()
{
    MainWindowHooks::instance().topSettingClose();
}

void StuMainWindow::onMax()
{
    const QSize s = Utils::availableScreenSize();
    if (!isMaximized() && size() == s)
        return;
    showMaximized();
}

void StuMainWindow::onMin()
{
    showMinimized();
}

void StuMainWindow::onSubMove(int, int) {}

// ---------------------------------------------------------------------------
// Room entry

bool StuMainWindow::runOrDefer(std::function<void()> step)
{
    if (m_entryDepth == 0)
        return false;
    qDebug() << "[window] held until the room entry has finished";
    m_deferred.append(std::move(step));
    return true;
}

void StuMainWindow::onEnterRoomResult(bool state, const QString &msg)
{
    qDebug() << "StuMainWindow::onEnterRoomResult" << state << msg;
    if (!state)
        return;
    if (runOrDefer([this, msg] { onEnterRoomResult(true, msg); }))
        return;
    ++m_entryDepth;
    MainWindowHooks &h = MainWindowHooks::instance();
    const ContextRecord &record = Context::instance()->data();
    // The lesson keeps the screen awake until the window goes.
    zor::win::setThreadExecutionState(zor::win::ES_CONTINUOUS | zor::win::ES_SYSTEM_REQUIRED
                                      | zor::win::ES_DISPLAY_REQUIRED);

    GraphicsDataPackage::instance()->setUserId(record.studentId.toUtf8());
    GraphicsDataStorage::instance()->setUserId(record.studentId);
    initRtc();
    initTcpWorkHelper();
    connectSignals();
    onSendEnterRoomLog();
    h.noteSetCourseId();
    h.pageInitId(record.planId, record.studentId);
    h.noteInitId(record.planId, record.studentId);
    h.mediaDeviceExecCentered();

    int praise = get_praise_from_server();
    if (praise < 0)
        praise = 0;
    DataCenter::instance()->setPraiseCount(praise);
    m_praiseCount->setText(QStringLiteral("x%1").arg(praise));
    if (checkNeedUpdateClient(QLatin1String(kProgramVersion)))
        showUpdateTip();
    m_praiseBadge->setGeometry(praiseBadgeGeometry(size()));
    m_praiseBadge->raise();
    m_praiseBadge->show();
    QTimer::singleShot(1000, this, SLOT(delayRecoveryLocalData()));

    if (m_showWelcome) {
        WelcomePageDialog *welcome = WelcomePageDialog::instance();
        welcome->setContent(record.title, record.teacherName, record.name);
        if (h.pageCurPageId().isEmpty())
            welcome->showCentered();
        if (h.pageCoursewareSize().width() <= 1)
            h.pageShowStudentDefaultPptImage();
    }
    const QString info = h.noteExitTestText();
    qDebug() << "void __thiscall StuMainWindow::onEnterRoomResult(bool,const class QString &)" << " msg:" << info;
    onRecOutTestWare(info);

    --m_entryDepth;
    const QVector<std::function<void()>> deferred = std::move(m_deferred);
    m_deferred.clear();
    for (const auto &step : deferred)
        step();
}

void StuMainWindow::onRecOutTestWare(QString info)
{
    qDebug() << "void __thiscall StuMainWindow::onRecOutTestWare(const class QString &)" << " info:" << info;
    const QJsonObject o = QJsonDocument::fromJson(info.toUtf8()).object();
    if (o.isEmpty())
        return;
    const int status = o.value(QStringLiteral("documentStatus")).toInt();
    const int total = o.value(QStringLiteral("totalPage")).toInt();
    const int current = o.value(QStringLiteral("currentPage")).toInt();
    qDebug() << "void __thiscall StuMainWindow::onRecOutTestWare(const class QString &)" << "status:" << status;
    const QString pages = QStringLiteral("%1/%2").arg(current).arg(total);
    switch (status) {
    case 0:
        ControllableToast::showToast(QStringLiteral("本次测试已经结束了，下次继续加油哦~"),
                                     ControllableToast::TIP_IMPORTANT, 3000);
        m_pageLabel->hide();
        break;
    case 1:
        ControllableToast::showToast(QStringLiteral("出门测开始了，准备开始认真答题哦~"),
                                     ControllableToast::TIP_IMPORTANT, 3000);
        m_pageLabel->setText(pages);
        m_pageLabel->show();
        m_pageLabel->raise();
        break;
    case 2:
        m_pageLabel->setText(pages);
        m_pageLabel->show();
        m_pageLabel->raise();
        break;
    case 3:
        m_pageLabel->hide();
        break;
    default:
        break;
    }
}

QRect StuMainWindow::praiseBadgeGeometry(const QSize &window)
{
    const int W = window.width();
    const int H = window.height();
    int bw = int(float(4 * (H - 40)) / 3.0f);
    int bh = H - 40;
    if (bw + 320 > W) {
        bw = W - 320;
        bh = int(float(3 * bw) * 0.25f);
    }
    const int sx = W - 320 - bw;
    const int sy = H - 40 - bh;
    return QRect(W - 384 - sx / 2, H - 64 - sy / 2, 56, 56);
}

void StuMainWindow::setPraiseCount(int count)
{
    const int n = count < 0 ? 0 : count;
    DataCenter::instance()->setPraiseCount(n);
    if (m_praiseCount)
        m_praiseCount->setText(QStringLiteral("x%1").arg(n));
}

void StuMainWindow::onSendEnterRoomLog()
{
    const QSize s = Utils::availableScreenSize();
    const ContextRecord &record = Context::instance()->data();
    const QJsonObject log{{"logtype", "enterLiveRoom"},
                          {"userid", record.studentId},
                          {"screen", QStringLiteral("%1,%2").arg(s.width()).arg(s.height())},
                          {"liveid", record.planId}};
    qDebug() << "StuMainWindow::onSendEnterRoomLog" << log;
}

void StuMainWindow::delayRecoveryLocalData()
{
    MainWindowHooks &h = MainWindowHooks::instance();
    // The page the board shows (the default page until the first turn): the
    // worker's catch-up after a lost link asks for the page it was told.
    const QString pageId = h.pageCurPageId();
    if (h.worker() && !pageId.isEmpty())
        h.workerPostCourseIdAndPageId(h.pageCurCoursewareId().toUtf8(), pageId.toUtf8());
    h.pageReqRecoveryCurrentPageData();
}

void StuMainWindow::initRtc()
{
    MainWindowHooks &h = MainWindowHooks::instance();
    m_rtc = h.rtcCreate();
    if (m_rtc) {
        QObject *publish = h.publishManage();
        QObject *info = h.infoInClass();
        wire(m_rtc, SIGNAL(sendImage(int, QImage)), publish, SLOT(onOtherImageAvailableShow(int, QImage)));
        wire(m_rtc, SIGNAL(rtcStatus(int, int)), this, SLOT(onRtcStatus(int, int)));
        wire(m_rtc, SIGNAL(sendNetStatus(QJsonObject)), info, SLOT(slot_setNetStatusData(QJsonObject)));
        wire(m_rtc, SIGNAL(sendRTCStatus(QJsonObject)), info, SLOT(slot_setRTCStatusData(QJsonObject)));
        wire(m_rtc, SIGNAL(leaveSuccess()), this, SLOT(slot_leaveRoom()));
        wire(publish, SIGNAL(contentImageAvailable(int, QImage)), m_rtc, SLOT(receiveImage(int, QImage)));
        wire(publish, SIGNAL(enableMic(bool)), m_rtc, SLOT(enableMic(bool)));
        // The device dialog may exist already (opened before the room entry).
        if (publish)
            QMetaObject::invokeMethod(publish, "setRtcSession", Q_ARG(QObject *, m_rtc));
    }
    connect(TeacherIRCManager::instance(), &zor::irc::IrcHandler::kickout, this, &StuMainWindow::onKickOut,
            Qt::UniqueConnection);
    if (m_rtc) {
        h.rtcInit(m_rtc, QJsonObject{{"headToken", Context::instance()->data().headToken}});
        h.rtcStart(m_rtc);
    }
}

void StuMainWindow::onRtcStatus(int status, int value)
{
    qDebug() << "void __thiscall StuMainWindow::onRtcStatus(int,int)" << status << value;
    if (status != g_lastTrackedRtcStatus) {
        g_lastTrackedRtcStatus = status;
        trackEvent(QStringLiteral("rtcStatusKeyEvent"), status != 4 ? 1 : 0, QString());
    }
    switch (status) {
    case 1:
        m_lastRtcStatus = 1;
        ControllableToast::showToast(tr("Join RTC Success"), ControllableToast::TIP_SUCCESS, 2000, true);
        MessagingHooks::instance().sendRecordStatus(1);
        startChatOnce();
        break;
    case 3:
        m_lastRtcStatus = 3;
        if (value == Context::instance()->data().teacherUid) {
            MainWindowHooks::instance().publishShowDefaultViews();
            slotPauseOrContinue(1);
            slotCountDown(0, 0);
            if (m_answerHandler)
                m_answerHandler->hideAnswerFrame();
        }
        break;
    case 4:
        if (m_lastRtcStatus != 4 || m_lastRtcValue != value) {
            m_lastRtcStatus = 4;
            m_lastRtcValue = value;
            ControllableToast::showToast(tr("RTC error, error code is %1").arg(value), ControllableToast::TIP_ERROR,
                                         2000, true);
        }
        break;
    default:
        m_lastRtcStatus = status;
        m_lastRtcValue = value;
        break;
    }
}

void StuMainWindow::on_refresh_room()
{
    if (runOrDefer([this] { on_refresh_room(); }))
        return;
    MainWindowHooks &h = MainWindowHooks::instance();
    TeacherIRCManager::instance()->logout();
    h.headSetCameraChecked(true);
    h.headSetMicChecked(true);
    if (m_rtc) {
        h.rtcLeaveRoom(m_rtc);
        m_rejoin = true;
    }
    reInitTcpWorkHelper();
    TeacherIRCManager::instance()->connectIrcServer();
}

void StuMainWindow::slot_leaveRoom()
{
    if (!m_rejoin)
        return;
    m_rejoin = false;
    MainWindowHooks::instance().rtcRejoinRoom(m_rtc);
}

void StuMainWindow::onKickOut()
{
    qDebug() << "MainWindow::onKickOut";
    if (runOrDefer([this] { onKickOut(); }))
        return;
    if (g_kickedOut)
        return;
    g_kickedOut = true;
    MainWindowHooks &h = MainWindowHooks::instance();
    TeacherIRCManager::instance()->logout();
    if (m_rtc)
        h.rtcLeaveRoom(m_rtc);
    if (h.worker())
        h.workerStop();
    StyledMessageBox::showMessage(QStringLiteral("提示"),
                                  QStringLiteral("学生通过其它设备登录本次课教室，如果不是本人操作，请注意账号安全"), 2,
                                  tr("OK"));
    MessagingHooks::instance().leaveRoom(QJsonObject());
}

// ---------------------------------------------------------------------------
// Version check and praise count

void StuMainWindow::setDeployFile(const QString &path)
{
    deployFile() = path;
}

namespace {
QString environmentKey()
{
    const QString env = Utils::readSetting(QStringLiteral("env"), QStringLiteral("UserEnv")).toString();
    return (env == QLatin1String("beta") || env == QLatin1String("dev")) ? env : QStringLiteral("online");
}
}  // namespace

QString StuMainWindow::updateServiceOrigin()
{
    return QStringLiteral("https://") + updateHostOf(environmentKey());
}

QString StuMainWindow::updateCheckUrl()
{
    return updateServiceOrigin() + QStringLiteral("/vivadazive/api/version");
}

VkBridgeConfig StuMainWindow::currentBridgeConfig()
{
    // [bridge] of setting.ini, the service's own hosts from the start
    // parameter, and the environment's courseware origins of the deployment
    // file, so a fresh installation loads its courseware.
    VkBridgeConfig config = VkBridgeConfig::fromSettings(&Utils::readSetting);
    for (const QString &host : zor::network::NetworkHelper::serviceHosts())
        config.serviceOrigins << QStringLiteral("https://") + host;
    for (const QString &item : deployValue(QStringLiteral("coursewareOrigins"), environmentKey()).split(QLatin1Char(','))) {
        const QString origin = item.trimmed();
        if (!origin.isEmpty())
            config.coursewareOrigins << (origin.contains(QLatin1String("://")) ? origin : QStringLiteral("https://") + origin);
    }
    return config;
}

int StuMainWindow::compareVersion(const QString &a, const QString &b)
{
    auto numbers = [](const QString &v) {
        const QStringList parts = v.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        int n[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && i < parts.size(); ++i)
            n[i] = parts.at(i).toInt();
        return std::array<int, 4>{n[0], n[1], n[2], n[3]};
    };
    const auto x = numbers(a);
    const auto y = numbers(b);
    for (int i = 0; i < 4; ++i) {
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    }
    return 0;
}

bool StuMainWindow::waitForReply(QNetworkReply *reply, int ms)
{
    if (reply->isFinished())
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
    if (reply->isFinished())
        return false;
    // Given up: the reply goes, and the next try uses a fresh manager.
    reply->abort();
    QNetworkAccessManager *old = m_network;
    m_network = new QNetworkAccessManager;
    old->deleteLater();
    return true;
}

QByteArray StuMainWindow::fetch(const QNetworkRequest &request, const QByteArray *postBody, bool *timedOut)
{
    QNetworkReply *reply = postBody ? m_network->post(request, *postBody) : m_network->get(request);
    *timedOut = waitForReply(reply, kRequestTryMs);
    QByteArray body;
    if (!*timedOut)
        body = reply->readAll();
    reply->deleteLater();
    return body;
}

bool StuMainWindow::checkNeedUpdateClient(const QString &version)
{
    const QUrl url(updateCheckUrl());
    QNetworkRequest first(url);
    first.setRawHeader("Content-Type", "application/json");
    first.setRawHeader("channel", "re_zor");
    first.setRawHeader("appType", "PC");
    first.setRawHeader("Appver", QByteArray(kProgramVersion));
    bool timedOut = false;
    QByteArray body = fetch(first, nullptr, &timedOut);
    if (timedOut) {
        qDebug() << "[KX] checkNeedUpdateClient timeout(retry once)";
        QNetworkRequest retry(url);
        retry.setRawHeader("Content-type", "application/json");
        if (mayCarryToken(url))
            retry.setRawHeader("token", DataCenter::instance()->token().toUtf8());
        else
            qWarning() << "[KX] checkNeedUpdateClient: no token to" << url.host() << "(not a service host over TLS)";
        retry.setRawHeader("channel", "re_zor");
        retry.setRawHeader("appType", "PC");
        body = fetch(retry, nullptr, &timedOut);
    }
    if (timedOut)
        qDebug() << "[KX] checkNeedUpdateClient timeout";
    else
        qDebug() << "[KX] checkNeedUpdateClient result ==> " << body;
    bool ok = false;
    const QJsonObject data = dataOfReply(body, &ok);
    if (!ok)
        return false;
    return data.value(QStringLiteral("updateType")).toInt() == 2
           && compareVersion(data.value(QStringLiteral("version")).toString(), version) > 0;
}

void StuMainWindow::showUpdateTip()
{
    if (!m_updateTip) {
        m_updateTip = new QLabel(this);
        m_updateTip->setObjectName(QStringLiteral("updateTip"));
        m_updateTip->setStyleSheet(QStringLiteral(
            "background: rgb(233,72,49);color: rgb(255,255,255);border-radius:20px; font-size:14px"));
        m_updateTip->setGeometry(192, 48, width() - 704, 40);
        m_updateTip->setAlignment(Qt::AlignCenter);
        m_updateTipIcon = new QLabel(m_updateTip);
        m_updateTipIcon->setPixmap(QPixmap(QStringLiteral(":/warning.png")));
        m_updateTipIcon->setFixedSize(24, 24);
        m_updateTipText = new QLabel(m_updateTip);
        m_updateTipText->setObjectName(QStringLiteral("updateTipText"));
        m_updateTipText->setStyleSheet(
            QStringLiteral("background: rgb(233,72,49);color: rgb(255,255,255); font-size:14px"));
        m_updateTipText->setText(QStringLiteral("当前软件版本过低，会影响正常上课，请更新版本"));
        m_updateTipLayout = new QHBoxLayout(m_updateTip);
        m_updateTipLayout->addStretch();
        m_updateTipLayout->addWidget(m_updateTipIcon);
        m_updateTipLayout->addSpacing(10);
        m_updateTipLayout->addWidget(m_updateTipText);
        m_updateTipLayout->addStretch();
    }
    m_updateTip->raise();
    m_updateTip->show();
}

int StuMainWindow::get_praise_from_server()
{
    DataCenter *dc = DataCenter::instance();
    qDebug() << "aaaaaaaaa" << dc->planId();
    const QUrl url(MainWindowHooks::instance().thumbsUpListUrl());
    const QByteArray body = QJsonDocument(QJsonObject{{"markId", QString::number(dc->planId())}})
                                .toJson(QJsonDocument::Compact);
    const bool withToken = mayCarryToken(url);
    if (!withToken)
        qWarning() << "[KX] get_praise_from_server: no token to" << url.host() << "(not a service host over TLS)";
    auto request = [&] {
        QNetworkRequest r(url);
        r.setRawHeader("Content-Type", "application/json");
        if (withToken)
            r.setRawHeader("token", dc->token().toUtf8());
        r.setRawHeader("channel", "re_zor");
        r.setRawHeader("UUId", dc->uid().toUtf8());
        r.setRawHeader("timestamp", QByteArray::number(QDateTime::currentSecsSinceEpoch()));
        return r;
    };
    bool timedOut = false;
    QByteArray reply = fetch(request(), &body, &timedOut);
    if (timedOut) {
        qDebug() << "[KX] get_praise_from_server timeout(retry once)";
        reply = fetch(request(), &body, &timedOut);
    }
    if (timedOut)
        qDebug() << "[KX] get_praise_from_server timeout";
    else
        qDebug() << "[KX] get_praise_from_server result ==> " << reply;
    bool ok = false;
    const QJsonObject data = dataOfReply(reply, &ok);
    if (!ok)
        return -1;
    const QJsonValue count = data.value(QStringLiteral("count"));
    if (count.isDouble())
        return count.toInt();
    if (count.isString())
        return count.toString().toInt();
    return -1;
}

// ---------------------------------------------------------------------------
// Scribble worker

InkRelaySdk::InkRelay::BaseInfo StuMainWindow::scribbleInfo(const char *caller) const
{
    const ContextRecord &record = Context::instance()->data();
    InkRelaySdk::InkRelay::BaseInfo info;
    info.fresh = true;
    info.userId = record.studentId;
    info.liveId = record.planId;
    info.planUserId = record.planId + record.studentId;
    info.teacherId = record.teacherId;
    info.version = MainWindowHooks::instance().startParamVersion();
    info.writeConfig = Utils::readSetting(QStringLiteral("ScribbleWriteConfig"), QStringLiteral("config")).toString();
    info.scribbleText1 = record.scribbleText1;
    info.scribbleText2 = record.scribbleText2;
    qDebug() << caller << "wirte config is->" << info.writeConfig;
    info.signature = scribbleSignature(record.planId, record.studentId);
    info.fresh = false;
    qDebug() << " TcpWorkerHelper::BaseInfo" << info.userId << info.liveId << info.planUserId << info.teacherId;
    return info;
}

QString StuMainWindow::scribbleSignature(const QString &planId, const QString &studentId)
{
    const QString secret = Utils::readConfigIni(QStringLiteral("inkrelay"), QStringLiteral("signSecret")).toString();
    return inkwire::signature(planId, studentId, secret);
}

void StuMainWindow::wireWorker(InkRelaySdk::InkRelay *worker)
{
    using InkRelaySdk::InkRelay;
    MainWindowHooks &h = MainWindowHooks::instance();
    QObject *pages = h.pageManager();
    QObject *notes = h.noteScribbleManager();
    m_workerWiring = {
        connect(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData, worker,
                &InkRelay::onPostMessage),
        connect(worker, &InkRelay::connectedState, this, &StuMainWindow::onTcpConnectStatus),
        connect(worker, &InkRelay::kickOut, this, &StuMainWindow::onKickOut),
        connect(TeacherIRCManager::instance(), &TeacherIRCManager::ircConnectedSuccess, this,
                &StuMainWindow::openScribbleLink),
        wire(pages, SIGNAL(reqReplayScribbleData(int, QString, QString, QString)), worker,
             SLOT(reqReplayScribbleData(int, QString, QString, QString))),
        wire(worker, SIGNAL(scribbleData(PacketContent, int)), pages, SLOT(onReplayStuScriibleData(PacketContent, int))),
        wire(notes, SIGNAL(reqReplayScribbleData(int, QString, QString, QString)), worker,
             SLOT(reqReplayScribbleData(int, QString, QString, QString))),
        wire(worker, SIGNAL(scribbleData(PacketContent, int)), notes, SLOT(onReplayScribbleData(PacketContent, int))),
        wire(pages, SIGNAL(reqReplayRemoteScribbleData(QString, QString, int)), worker,
             SLOT(reqReplayRemoteScribbleData(QString, QString, int))),
        wire(pages, SIGNAL(notifyPostCourseIdAndPageId(QByteArray, QByteArray)), this,
             SLOT(postShownPage(QByteArray, QByteArray))),
    };
}

void StuMainWindow::postShownPage(const QByteArray &courseId, const QByteArray &pageId)
{
    MainWindowHooks::instance().workerPostCourseIdAndPageId(courseId, pageId);
}

void StuMainWindow::unwireWorker()
{
    for (const QMetaObject::Connection &c : qAsConst(m_workerWiring))
        disconnect(c);
    m_workerWiring.clear();
}

void StuMainWindow::openScribbleLink()
{
    m_workerLinkOpened = true;
    MainWindowHooks::instance().workerStartServer();
}

void StuMainWindow::initTcpWorkHelper()
{
    InkRelaySdk::InkRelay::BaseInfo info = scribbleInfo("void __thiscall StuMainWindow::initTcpWorkHelper(void)");
    MainWindowHooks &h = MainWindowHooks::instance();
    InkRelaySdk::InkRelay *worker = h.worker();
    if (!worker)
        return;
    // Never wired twice, should the entry come again.
    unwireWorker();
    wireWorker(worker);
    h.workerStart(info);
}

void StuMainWindow::reInitTcpWorkHelper()
{
    unwireWorker();
    InkRelaySdk::InkRelay::BaseInfo info = scribbleInfo("void __thiscall StuMainWindow::reInitTcpWorkHelper(void)");
    MainWindowHooks &h = MainWindowHooks::instance();
    InkRelaySdk::InkRelay *worker = h.worker();
    if (!worker)
        return;
    wireWorker(worker);
    h.workerStart(info);
    // The chat's first-topic signal comes once per process, so a link that
    // was open is opened again here rather than waiting for it.
    if (m_workerLinkOpened)
        h.workerStartServer();
}

void StuMainWindow::onTcpConnectStatus(int status)
{
    qDebug() << "void __thiscall StuMainWindow::onTcpConnectStatus(int)" << "tcpconnectStatus" << status;
    const QString unstable = QStringLiteral("您的网络不稳定，请您稍后再操作？");
    trackEvent(QStringLiteral("poorServerKeyEvent"), status, status != 1 ? unstable : QString());
    MainWindowHooks &h = MainWindowHooks::instance();
    if (status == 1) {
        ControllableToast::showToast(tr("Tcp connect success"), ControllableToast::TIP_SUCCESS, -1, false);
        h.noteSendCurrentNoteStatus();
        IrcMessageManager::instance()->setGraphicsEnable(true);
    } else {
        ControllableToast::showToast(unstable, ControllableToast::TIP_ERROR, -1, true);
        IrcMessageManager::instance()->setGraphicsEnable(false);
        if (m_courseVm)
            h.courseResetTeachingPlugin(m_courseVm);
    }
    h.noteSetTcpConnectStatus(status == 1);
}

void StuMainWindow::onSendData(PacketContent packet)
{
    qDebug() << "void __thiscall StuMainWindow::onSendData(const struct PacketContent &)" << "99999"
             << packet.payload << packet.graphicId << packet.actionType;
    GraphicsDataStorage::instance()->onRecvOriginData(packet);
}

void StuMainWindow::onExitRoom()
{
    MainWindowHooks &h = MainWindowHooks::instance();
    if (h.worker())
        h.workerClose();
    if (m_rtc)
        h.rtcLeaveRoom(m_rtc);
}
