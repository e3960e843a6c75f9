// The main window's reactions to the teacher's notices: courseware page and
// blackboard, page turns, break cover, countdown, drawing permission,
// answering, praise and the class evaluation.

#include "StuMainWindow.h"

#include "ControllableToast.h"
#include "CountDownWidget.h"
#include "CoursewareMediaStatePlugin.h"
#include "DataCenter.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "InteractiveAnswerFrame.h"
#include "InteractiveAnswerHandler.h"
#include "IrcMessageManager.h"
#include "MainWindowHooks.h"
#include "MessagingHooks.h"
#include "NotifyWidget.h"
#include "PraiseAnimation.h"
#include "Utils.h"
#include "VkBridgeConfig.h"
#include "VkPluginManager.h"
#include "WelcomePageDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QTimer>
#include <QUrl>

namespace {

// Largest blackboard side the window makes a picture for.
constexpr int kMaxBoardSide = 4096;

void connectOrLog(QObject *sender, const char *signal, QObject *receiver, const char *member)
{
    if (!sender || !receiver)
        return;
    if (!QObject::connect(sender, signal, receiver, member))
        qWarning() << "[window] could not connect" << sender << signal + 1 << "to" << receiver << member + 1;
}

void hideWelcome()
{
    WelcomePageDialog *welcome = WelcomePageDialog::instance();
    welcome->hide();
    welcome->close();
}

int boardWidth()
{
    return qMax(0, MainWindowHooks::instance().pageCoursewareSize().width());
}

}  // namespace

void StuMainWindow::installMessagingEntries()
{
    MessagingHooks &m = MessagingHooks::instance();
    m.setPraiseCount = [](int count) {
        if (StuMainWindow *w = StuMainWindow::instance())
            w->setPraiseCount(count);
    };
    m.setWriteToCourse = [](bool on) {
        if (StuMainWindow *w = StuMainWindow::instance())
            w->setWriteToCourse(on);
    };
    m.showClassEvaluation = [] {
        if (StuMainWindow *w = StuMainWindow::instance())
            w->showClassEvaluation();
    };
}

void StuMainWindow::connectCourseModel()
{
    connectOrLog(m_courseVm, SIGNAL(emitSwitchCourseware(QString)), this, SLOT(onShowTeaCloudWare(QString)));
    connectOrLog(m_courseVm, SIGNAL(emitHideAnswer()), this, SLOT(onHideAnswer()));
}

void StuMainWindow::connectSignals()
{
    if (m_signalsConnected)
        return;
    m_signalsConnected = true;
    MainWindowHooks &h = MainWindowHooks::instance();
    IrcMessageManager *irc = IrcMessageManager::instance();
    QObject *pages = h.pageManager();
    QObject *chat = h.chatAreaManager();
    const char *log = SLOT(onLogToUpload(QString, QJsonObject));
    connectOrLog(h.graphicsToolManager(), SIGNAL(logToUpload(QString, QJsonObject)), this, log);
    connectOrLog(h.publishManage(), SIGNAL(logToUpload(QString, QJsonObject)), this, log);
    connectOrLog(chat, SIGNAL(logToUpload(QString, QJsonObject)), this, log);
    connectOrLog(pages, SIGNAL(logToUpload(QString, QJsonObject)), this, log);
    connect(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendOriginalData, GraphicsDataStorage::instance(),
            &GraphicsDataStorage::onSendOriginData, Qt::UniqueConnection);
    connect(irc, &IrcMessageManager::sendCurCoursewareInfo, this, &StuMainWindow::changgcousemodel);
    connect(irc, &IrcMessageManager::emitShowDefaultPage, this, &StuMainWindow::onShowDefultPage);
    connect(irc, &IrcMessageManager::emitPauseOrContinue, this, &StuMainWindow::slotPauseOrContinue);
    connect(irc, &IrcMessageManager::emitCountDown, this, &StuMainWindow::slotCountDown);
    // The sound thread builds the players now, not when the first countdown or
    // praise wants to be heard.
    CountDownWidget::prepareSounds();
    PraiseAnimation::prepareSound();
    connect(irc, &IrcMessageManager::emitAnswerStatus, this, &StuMainWindow::slotAnswerStatus);
    connect(irc, &IrcMessageManager::emitProcessAuthorization, this, &StuMainWindow::slotProcessAuthorization);
    connect(irc, &IrcMessageManager::sendCurCoursewareInfo, this, &StuMainWindow::slot_setCurCoursewareInfoByJsObject);
    connect(irc, &IrcMessageManager::sendBlackboardImage, this, &StuMainWindow::onShowBlackboard);
    connect(irc, &IrcMessageManager::emitTeaCloudUrl, this, &StuMainWindow::onShowTeaCloudWare);
    connect(irc, &IrcMessageManager::emitSwitchCourseware, this, &StuMainWindow::onSwitchCourseware);
    connect(irc, &IrcMessageManager::emitShowPage, this, &StuMainWindow::onShowPage);
    connect(irc, &IrcMessageManager::emitScrollPage, this, &StuMainWindow::onScrollPage);
    connect(irc, &IrcMessageManager::emitTransferMessage, this, &StuMainWindow::onTransferMessage);
    connect(irc, &IrcMessageManager::emitMediaTransferMessage, this, &StuMainWindow::onMediaTransferMessage);
    connectOrLog(chat, SIGNAL(praiseImageFrame(QImage)), this, SLOT(onPraiseImage(QImage)));
    connect(irc, &IrcMessageManager::emitpraise, this, &StuMainWindow::onshowpraise);
    connectOrLog(irc, SIGNAL(emitpraise(QString)), chat, SLOT(onPraiseName(QString)));
    connectOrLog(pages, SIGNAL(notifyShowWelcome()), this, SLOT(onHideWelcomePage()));
    connectOrLog(pages, SIGNAL(notifyShowDefultPage()), this, SLOT(onShowDefultPage()));
    connectOrLog(m_courseVm, SIGNAL(emitTransfermessageSendbyarry(QByteArray)), this,
                 SLOT(onUpdateIRCNotice(QByteArray)));
}

CountDownWidget *StuMainWindow::countDownWidget() const { return m_countDown; }
NotifyWidget *StuMainWindow::permissionNotice() const { return m_permissionNotice; }
InteractiveAnswerHandler *StuMainWindow::answerHandler() const { return m_answerHandler; }

QObject *StuMainWindow::boardWebView()
{
    m_webView = MainWindowHooks::instance().pageWebView();
    return m_webView;
}

// --- courseware page ----------------------------------------------------------

bool StuMainWindow::coursewareUrlAllowed(const QUrl &url)
{
    if (url == QUrl(QStringLiteral("about:blank")))
        return true;
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    const VkBridgeConfig config = VkBridgeConfig::fromSettings(&Utils::readSetting);
    VkOriginAllowList hosts;
    hosts.addOrigins(config.teachingOrigins);
    hosts.addOrigins(config.coursewareOrigins);
    return hosts.allows(url);
}

void StuMainWindow::onShowTeaCloudWare(QString url)
{
    // The start parameter's hosts are known by now.
    VkPluginManager::instance()->setAllowList(currentBridgeConfig().allowList());
    hideWelcome();
    WelcomePageDialog::orders.append(QStringLiteral("teachOrder"));
    QObject *view = boardWebView();
    if (url.isEmpty())
        return;
    if (!coursewareUrlAllowed(QUrl(url))) {
        qWarning() << "[window] courseware address refused (not https on a configured host):"
                   << QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        return;
    }
    CoursewareMediaStatePlugin::instance()->resetWindowOnLoaded();
    qDebug() << "StuMainWindow::onShowTeaCloudWare " << view;
    qDebug() << "---------------------------------------------------p_webEngineQML:m_lastPlayUrl:" << m_lastPlayUrl;
    if (!view)
        return;
    m_lastPlayUrl = url;
    MainWindowHooks::instance().webSetUrl(view, QStringLiteral("about:blank"));
    // Blank first, the courseware a second later; an address that arrives
    // meanwhile starts the second again and is the one loaded, once (a timer
    // per address loaded the last one as often as addresses came).
    static const QString timerName = QStringLiteral("coursewareLoadTimer");
    auto *load = findChild<QTimer *>(timerName, Qt::FindDirectChildrenOnly);
    if (!load) {
        load = new QTimer(this);
        load->setObjectName(timerName);
        load->setSingleShot(true);
        load->setInterval(1000);
        connect(load, &QTimer::timeout, this, [this] {
            qDebug() << "---------------------------------------------------p_webEngineQML:sendQmlMsg1" << m_lastPlayUrl;
            if (m_webView)
                MainWindowHooks::instance().webSetUrl(m_webView, m_lastPlayUrl);
        });
    }
    load->start();
}

void StuMainWindow::changgcousemodel(QJsonObject obj, bool isTopic)
{
    const char *fn = "void __thiscall StuMainWindow::changgcousemodel(const class QJsonObject &,bool)";
    const QString cid = obj.value(QStringLiteral("coursewareId")).toString();
    const QString pid = obj.value(QStringLiteral("pageId")).toString();
    MainWindowHooks &h = MainWindowHooks::instance();
    if (!isTopic) {
        qDebug() << fn << "cid=" << cid << ", pid=" << pid;
        h.pageSetCurCourseware(cid, pid, true);
    }
    qDebug() << fn << "iiii" << cid;
    if (m_webView)
        h.webChangeCourseType(m_webView, cid);
}

void StuMainWindow::slot_setCurCoursewareInfoByJsObject(QJsonObject obj, bool isTopic)
{
    if (!isTopic)
        setCurCoursewareInfoByJsObjectImpl(obj, false);
}

void StuMainWindow::setCurCoursewareInfoByJsObjectImpl(const QJsonObject &obj, bool isTopic)
{
    const char *fn = "void __thiscall StuMainWindow::setCurCoursewareInfoByJsObjectImpl(const class QJsonObject &,bool)";
    qDebug() << fn << " coursewareId:" << obj.value(QStringLiteral("id"));
    const QString cid = obj.value(QStringLiteral("coursewareId")).toString();
    const QString pid = obj.value(QStringLiteral("pageId")).toString();
    MainWindowHooks &h = MainWindowHooks::instance();
    if (isTopic) {
        qDebug() << fn << "cid=" << cid << ", pid=" << pid;
        h.pageSetCurCourseware(cid, pid, false);
        if (m_courseVm)
            h.courseSetCoursewareId(m_courseVm, cid);
    } else if (cid != h.pageCurCoursewareId()) {
        return;
    }
    h.pageUpdateCurCoursewareInfo(obj, true);
}

void StuMainWindow::onSwitchCourseware(QJsonObject object)
{
    // Paced, in order with the other notices, by the notice dispatcher.
    qDebug() << "void __thiscall StuMainWindow::onSwitchCourseware(const class QJsonObject &)";
    MainWindowHooks &h = MainWindowHooks::instance();
    if (m_courseVm)
        h.courseSetSwitchCourseware(m_courseVm, object);
    h.graphicsToolSetUndoEnabled(false);
    h.graphicsToolSetRedoEnabled(false);
    if (m_answerHandler)
        m_answerHandler->hideAnswerFrame();
}

void StuMainWindow::onShowPage(QJsonObject object)
{
    // Paced, in order with the other notices, by the notice dispatcher.
    qDebug() << "void __thiscall StuMainWindow::onShowPage(const class QJsonObject &)";
    if (m_courseVm)
        MainWindowHooks::instance().courseShowPage(m_courseVm, object);
}

void StuMainWindow::onScrollPage(int page, double pos, QString type)
{
    if (m_courseVm)
        MainWindowHooks::instance().courseScrollTo(m_courseVm, page, pos, type);
}

void StuMainWindow::onTransferMessage(QJsonObject object)
{
    if (m_courseVm)
        MainWindowHooks::instance().courseTransferMessageSend(m_courseVm, object);
}

void StuMainWindow::onMediaTransferMessage(QJsonObject object)
{
    if (m_courseVm)
        MainWindowHooks::instance().courseMediaTransferMessage(m_courseVm, object);
}

// --- blackboard and default page ---------------------------------------------

QImage StuMainWindow::blackboardImage(int color, int width, int height)
{
    if (width < 1 || width > kMaxBoardSide || height < 1 || height > kMaxBoardSide) {
        qWarning() << "[window] blackboard size out of range, no picture:" << width << "x" << height;
        return QImage();
    }
    const QString file = QCoreApplication::applicationDirPath()
        + (color == 1 ? QStringLiteral("/resources/blackboard_white_960_720_net.png")
                      : QStringLiteral("/resources/blackboard_black_960_720_net.png"));
    QImage image(file);
    if (image.isNull()) {
        // A missing picture still gives a board of the asked size and colour.
        image = QImage(width, height, QImage::Format_RGB888);
        image.fill(color == 1 ? Qt::white : Qt::black);
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB888)
        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void StuMainWindow::onShowBlackboard(QJsonObject obj)
{
    if (m_answerHandler)
        m_answerHandler->hideAnswerFrame();
    WelcomePageDialog::orders.append(QStringLiteral("blackOrder"));
    const int color = obj.value(QStringLiteral("color")).toInt();
    // Text or JSON numbers alike.
    const int width = IrcMessageManager::readInteger(obj.value(QStringLiteral("width")));
    const int height = IrcMessageManager::readInteger(obj.value(QStringLiteral("height")));
    hideWelcome();
    const QImage image = blackboardImage(color, width, height);
    if (image.isNull())
        return;
    MainWindowHooks &h = MainWindowHooks::instance();
    if (QObject *view = boardWebView()) {
        h.webSetUrl(view, QStringLiteral("about:blank"));
        h.webShowBlackboard(view);
    }
    h.pageOtherPptImagesShow(0, image);
    const QJsonObject info{{"coursewareId", obj.value(QStringLiteral("id")).toString()},
                           {"pageId", obj.value(QStringLiteral("currentPage")).toString()},
                           {"width", width},
                           {"height", height},
                           {"yOffset", 0},
                           {"freecanvas", false}};
    setCurCoursewareInfoByJsObjectImpl(info, true);
}

void StuMainWindow::onShowDefultPage()
{
    WelcomePageDialog::orders.removeOne(QStringLiteral("blackOrder"));
    MainWindowHooks &h = MainWindowHooks::instance();
    h.pageShowDefultPage(QImage());
    WelcomePageDialog *welcome = WelcomePageDialog::instance();
    if (!welcome->isVisible())
        welcome->showCentered();
    h.pageRecoverScribble();
    if (m_webView) {
        m_lastPlayUrl = QStringLiteral("about:blank");
        h.webSetUrl(m_webView, m_lastPlayUrl);
        h.webChangeCourseType(m_webView, QStringLiteral("blackboard"));
    }
}

void StuMainWindow::onHideWelcomePage()
{
    hideWelcome();
}

// --- break, countdown, permission --------------------------------------------

void StuMainWindow::slotPauseOrContinue(int status)
{
    qDebug() << "[KX] slotPauseOrContinue status ==> " << status;
    if (status == 1) {
        m_pauseCover->lower();
        m_pauseCover->hide();
        return;
    }
    const int board = boardWidth();
    m_pauseCover->setGeometry((width() - board - m_bodyRightArea->width()) / 2, (height() - 200) / 2, board, 200);
    m_pauseCover->show();
    m_pauseCover->raise();
}

void StuMainWindow::slotCountDown(int status, int second)
{
    // One countdown window for the lesson, started again and hidden: a new
    // dialog per notice made a new native window each time.
    if (status == 1) {
        CountDownWidget *widget = m_countDown;
        if (widget) {
            widget->restart(second);
        } else {
            widget = new CountDownWidget(second, this);
            m_countDown = widget;
            widget->setCursor(Qt::ArrowCursor);
            widget->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        }
        widget->show();
        const QPoint corner((width() - m_bodyRightArea->width() - boardWidth()) / 2, m_topBar->height());
        widget->move(mapToGlobal(corner));
        return;
    }
    if (m_countDown) {
        m_countDown->stop();
        m_countDown->hide();
    }
}

void StuMainWindow::slotProcessAuthorization(int status)
{
    if (m_permissionNotice) {
        m_permissionNotice->hide();
        delete m_permissionNotice;
    }
    auto *notice = new NotifyWidget(this);
    m_permissionNotice = notice;
    const bool on = status != 0;
    setWriteToCourse(on);
    if (on) {
        notice->setText1(QStringLiteral("涂鸦开启"));
        notice->setText2(QStringLiteral("将手写板横置，在课件区域书写"));
        notice->setIcon(QStringLiteral(":/notify1.png"));
    } else {
        notice->setText1(QStringLiteral("涂鸦关闭"));
        notice->setText2(QStringLiteral("将手写板竖置，继续记笔记吧"));
        notice->setIcon(QStringLiteral(":/notify2.png"));
    }
    DataCenter::instance()->setDrawAuthorized(on);
    notice->setGeometry((width() - m_bodyRightArea->width() - 304) / 2, (height() - 210) / 2, 304, 210);
    notice->show();
    notice->raise();
    // The card is the timer's context: a newer card keeps its own 5 seconds.
    QTimer::singleShot(5000, notice, [notice] {
        notice->hide();
        notice->deleteLater();
    });
}

void StuMainWindow::setWriteToCourse(bool on)
{
    if (!m_inkTablet)
        return;
    qDebug() << "[KX] StuMainWindow::setWriteToCourse bVal ==> " << on;
    MainWindowHooks::instance().inkTabletSetWriteToCourse(m_inkTablet, on);
}

// --- answering ----------------------------------------------------------------

void StuMainWindow::slotAnswerStatus(QJsonObject obj)
{
    if (obj.isEmpty())
        return;
    const QString status = obj.value(QStringLiteral("status")).toString();
    const int type = obj.value(QStringLiteral("queTye")).toInt();
    // Empty parts are kept: an option may be labelled "".
    const QStringList options = InteractiveAnswerHandler::splitLabels(obj.value(QStringLiteral("options")).toString());
    const QString stuAnswer = obj.value(QStringLiteral("stuAnswer")).toString();
    if (status == QLatin1String("beginAnswer")) {
        // One card for the lesson: each question sets it up afresh.
        if (!m_answerHandler)
            m_answerHandler = new InteractiveAnswerHandler(this);
        ControllableToast::showToast(QStringLiteral("开始答题，请认真作答"), ControllableToast::TIP_SUCCESS, 2000);
        m_answerHandler->setQuestionInfo(QString(), type, QStringList(), options);
        m_answerHandler->setStudentAnswer(stuAnswer, -2);
        m_answerHandler->beginAnswer();
    } else if (status == QLatin1String("endAnswer")) {
        if (!m_answerHandler)
            return;
        const QStringList answers =
            InteractiveAnswerHandler::splitLabels(obj.value(QStringLiteral("answer")).toString());
        m_answerHandler->setQuestionInfo(QString(), type, answers, options);
        m_answerHandler->setStudentAnswer(stuAnswer, obj.value(QStringLiteral("result")).toInt());
        m_answerHandler->endAnswer();
    }
}

void StuMainWindow::onHideAnswer()
{
    if (m_answerHandler)
        m_answerHandler->hideAnswerFrame();
}

// --- praise and evaluation ------------------------------------------------------

void StuMainWindow::onPraiseImage(QImage image)
{
    Q_UNUSED(image)
    MainWindowHooks &h = MainWindowHooks::instance();
    const QRect rect = h.pageParentGlobalRect();
    const QPoint p = mapFromGlobal(rect.topLeft());
    qDebug() << "void __thiscall StuMainWindow::onPraiseImage(const class QImage &)"
             << " pt2....:" << p.x() << p.y() << " size:" << rect.size();
    QRect r(0, 0, 200, 200);
    r.moveCenter(QRect(p, rect.size()).center());
    if (QWidget *praise = h.chatPraiseWidget()) {
        praise->setParent(this);
        praise->setGeometry(r);
        praise->show();
        praise->raise();
    }
}

void StuMainWindow::onshowpraise(QString name)
{
    Q_UNUSED(name)
}

void StuMainWindow::showClassEvaluation()
{
    if (DataCenter::instance()->evaluationOpen() == 0)
        return;
    qDebug() << "[KX] StuMainWindow::showClassEvaluation";
    MainWindowHooks::instance().evaluationExec(this);
}
