#include "MainWindowHooks.h"

#include "ChatAreaManager.h"
#include "InteractButtonManager.h"
#include "SingleApp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStackedWidget>

namespace {

// A neighbour that has not installed its entry: say so once per call, so a
// lesson's log shows what the window could not do without filling it.
void absent(const char *call)
{
    static QMutex mutex;
    static QSet<QByteArray> said;
    QMutexLocker lock(&mutex);
    if (said.contains(call))
        return;
    said.insert(call);
    qInfo().noquote() << "[seam] main window:" << call << "has no receiver in this build";
}

MainWindowHooks defaults()
{
    MainWindowHooks h;
    h.availableGeometry = [] {
        QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    };
    h.thumbsUpListUrl = [] {
        auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance());
        return app ? app->thumbsUpListUrl() : QString();
    };
    h.startParamVersion = [] { return SingleApp::startParamVersion(); };
    // The worker of this program; its calls are entries so tests can watch them.
    h.worker = [] { return InkRelaySdk::InkRelay::instance(); };
    h.workerStart = [](InkRelaySdk::InkRelay::BaseInfo &info) {
        if (auto *w = InkRelaySdk::InkRelay::instance())
            w->startTcpWorker(info);
    };
    h.workerStop = [] {
        if (auto *w = InkRelaySdk::InkRelay::instance())
            w->stopTcpWorker();
    };
    h.workerStartServer = [] {
        if (auto *w = InkRelaySdk::InkRelay::instance())
            w->startTcpServer();
    };
    h.workerClose = [] {
        if (auto *w = InkRelaySdk::InkRelay::instance())
            w->closeSignalArrived();
    };
    h.workerPostCourseIdAndPageId = [](const QByteArray &course, const QByteArray &page) {
        if (auto *w = InkRelaySdk::InkRelay::instance())
            w->postCourseIdAndPageId(course, page);
    };
    h.pageManager = [] { absent("pageManager"); return nullptr; };
    h.pageSetRoleType = [](int) { absent("pageSetRoleType"); };
    h.pageSetParentWidget = [](QWidget *) { absent("pageSetParentWidget"); };
    h.pageQuickWidget = [] { absent("pageQuickWidget"); return nullptr; };
    h.pageWebView = [] { absent("pageWebView"); return nullptr; };
    h.pageInitId = [](const QString &, const QString &) { absent("pageInitId"); };
    h.pageCurPageId = [] { absent("pageCurPageId"); return QString(); };
    h.pageCurCoursewareId = [] { absent("pageCurCoursewareId"); return QString(); };
    h.pageCoursewareSize = [] { absent("pageCoursewareSize"); return QSize(-1, -1); };
    h.pageParentGlobalRect = [] { absent("pageParentGlobalRect"); return QRect(); };
    h.pageShowStudentDefaultPptImage = [] { absent("pageShowStudentDefaultPptImage"); };
    h.pageReqRecoveryCurrentPageData = [] { absent("pageReqRecoveryCurrentPageData"); };
    h.pageSetCurCourseware = [](const QString &, const QString &, bool) { absent("pageSetCurCourseware"); };
    h.pageUpdateCurCoursewareInfo = [](const QJsonObject &, bool) { absent("pageUpdateCurCoursewareInfo"); };
    h.pageOtherPptImagesShow = [](int, const QImage &) { absent("pageOtherPptImagesShow"); };
    h.pageShowDefultPage = [](const QImage &) { absent("pageShowDefultPage"); };
    h.pageRecoverScribble = [] { absent("pageRecoverScribble"); };
    h.webSetUrl = [](QObject *, const QString &) { absent("webSetUrl"); };
    h.webChangeCourseType = [](QObject *, const QString &) { absent("webChangeCourseType"); };
    h.webShowBlackboard = [](QObject *) { absent("webShowBlackboard"); };
    h.rtcCreate = [] { absent("rtcCreate"); return nullptr; };
    h.rtcInit = [](QObject *, const QJsonObject &) { absent("rtcInit"); };
    h.rtcStart = [](QObject *) { absent("rtcStart"); };
    h.rtcLeaveRoom = [](QObject *) { absent("rtcLeaveRoom"); };
    h.rtcRejoinRoom = [](QObject *) { absent("rtcRejoinRoom"); };
    h.publishManage = [] { absent("publishManage"); return nullptr; };
    h.publishCreateHeadVideo = [](QWidget *) { absent("publishCreateHeadVideo"); return nullptr; };
    h.headSetCameraOn = [](bool) { absent("headSetCameraOn"); return false; };
    h.headSetCameraChecked = [](bool) { absent("headSetCameraChecked"); return false; };
    h.headSetMicChecked = [](bool) { absent("headSetMicChecked"); return false; };
    h.publishStartVideoMix = [] { absent("publishStartVideoMix"); };
    h.publishShowDefaultViews = [] { absent("publishShowDefaultViews"); };
    h.handWriteResetToDefault = [] { absent("handWriteResetToDefault"); return false; };
    h.mediaDeviceExecCentered = [] { absent("mediaDeviceExecCentered"); return false; };
    // The chat builds its page inside the chat area and adds it to the stack itself.
    h.chatAreaManager = []() -> QObject * { return ChatAreaManager::instance(); };
    h.chatCreate = [](QWidget *chatArea, QWidget *stack) -> QWidget * {
        ChatAreaManager::instance()->create(chatArea, qobject_cast<QStackedWidget *>(stack));
        return nullptr;
    };
    h.chatPraiseWidget = [] { return ChatAreaManager::instance()->getPraiseWidget(); };
    h.interactButtonManager = []() -> QObject * { return InteractButtonManager::instance(); };
    h.interactButtonCreate = [](QWidget *interactControl) -> QWidget * {
        InteractButtonManager::instance()->create(QJsonObject(), interactControl);
        return nullptr;
    };
    h.topSettingManager = [] { absent("topSettingManager"); return nullptr; };
    h.topSettingCreate = [](QWidget *) { absent("topSettingCreate"); return nullptr; };
    h.topSettingSetEyeSwitchOn = [](bool) { absent("topSettingSetEyeSwitchOn"); };
    h.topSettingClose = [] { absent("topSettingClose"); return false; };
    h.courseCreate = [] { absent("courseCreate"); return nullptr; };
    h.courseSetSwitchCourseware = [](QObject *, const QJsonObject &) { absent("courseSetSwitchCourseware"); };
    h.courseShowPage = [](QObject *, const QJsonObject &) { absent("courseShowPage"); };
    h.courseScrollTo = [](QObject *, int, double, const QString &) { absent("courseScrollTo"); };
    h.courseTransferMessageSend = [](QObject *, const QJsonObject &) { absent("courseTransferMessageSend"); };
    h.courseMediaTransferMessage = [](QObject *, const QJsonObject &) { absent("courseMediaTransferMessage"); };
    h.courseSetCoursewareId = [](QObject *, const QString &) { absent("courseSetCoursewareId"); };
    h.courseResetTeachingPlugin = [](QObject *) { absent("courseResetTeachingPlugin"); };
    h.infoInClass = [] { absent("infoInClass"); return nullptr; };
    h.graphicsToolManager = [] { absent("graphicsToolManager"); return nullptr; };
    h.graphicsToolCreate = [](QWidget *) { absent("graphicsToolCreate"); return nullptr; };
    h.graphicsToolShortcutKey = [](int) { absent("graphicsToolShortcutKey"); };
    h.graphicsToolSetUndoEnabled = [](bool) { absent("graphicsToolSetUndoEnabled"); };
    h.graphicsToolSetRedoEnabled = [](bool) { absent("graphicsToolSetRedoEnabled"); };
    h.noteScribbleManager = [] { absent("noteScribbleManager"); return nullptr; };
    h.noteCreate = [](QWidget *, QWidget *) { absent("noteCreate"); return nullptr; };
    h.noteSetCourseId = [] { absent("noteSetCourseId"); };
    h.noteInitId = [](const QString &, const QString &) { absent("noteInitId"); };
    h.noteExitTestText = [] { absent("noteExitTestText"); return QString(); };
    h.noteSendCurrentNoteStatus = [] { absent("noteSendCurrentNoteStatus"); };
    h.noteSetTcpConnectStatus = [](bool) { absent("noteSetTcpConnectStatus"); };
    h.inkTabletCreate = [](QObject *) { absent("inkTabletCreate"); return nullptr; };
    h.inkTabletSetWriteToCourse = [](QObject *, bool) { absent("inkTabletSetWriteToCourse"); };    return h;
}

}  // namespace

MainWindowHooks &MainWindowHooks::instance()
{
    static MainWindowHooks hooks = defaults();
    return hooks;
}

void MainWindowHooks::reset()
{
    instance() = defaults();
}
