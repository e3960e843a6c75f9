#include "MainWindowHooks.h"

#include "ChatAreaManager.h"
#include "InteractButtonManager.h"
#include "HeadVideoWidget.h"
#include "InClassEvalDialog.h"
#include "InfoInClass.h"
#include "InkTabletData.h"
#include "NoteScribbleManager.h"
#include "TopSettingManager.h"
#include "MediaDeviceSetDialog.h"
#include "PublishManage.h"
#include "RTCManager.h"
#include "GraphicsToolManager.h"
#include "GraphicsView.h"
#include "HandWriteDialog.h"
#include "MediaHooks.h"
#include "PageManagerEx.h"
#include "SingleApp.h"
#include "TeachCloudCourseVM.h"
#include "WebEngineviewQML.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

namespace {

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
    // The courseware board's page manager (whiteboard/board).
    h.pageManager = [] { return PageManagerEx::instance(); };
    h.pageSetRoleType = [](int role) { PageManagerEx::instance()->setRoleType(role); };
    h.pageSetParentWidget = [](QWidget *page) { PageManagerEx::instance()->setParentWidget(page); };
    h.pageQuickWidget = []() -> QWidget * { return PageManagerEx::instance()->quickWidget(); };
    h.pageWebView = []() -> QObject * {
        auto *view = qobject_cast<GraphicsView *>(PageManagerEx::instance()->quickWidget());
        return view ? view->webEngineviewQML() : nullptr;
    };
    h.pageInitId = [](const QString &liveId, const QString &userId) {
        PageManagerEx::instance()->initId(liveId, userId);
    };
    h.pageCurPageId = [] { return PageManagerEx::instance()->getCurPageId(); };
    h.pageCurCoursewareId = [] { return PageManagerEx::instance()->getCurCoursewareId(); };
    h.pageCoursewareSize = [] { return PageManagerEx::instance()->getCoursewareSize(); };
    h.pageParentGlobalRect = [] { return PageManagerEx::instance()->getParentGlobalRect(); };
    h.pageShowStudentDefaultPptImage = [] { PageManagerEx::instance()->showStudentDefaultPptImage(); };
    h.pageReqRecoveryCurrentPageData = [] { PageManagerEx::instance()->reqRecoveryCurrentPageData(); };
    h.pageSetCurCourseware = [](const QString &coursewareId, const QString &pageId, bool reload) {
        PageManagerEx::instance()->setCurCourseware(coursewareId, pageId, reload);
    };
    h.pageUpdateCurCoursewareInfo = [](const QJsonObject &info, bool reloadCache) {
        PageManagerEx::instance()->UpdateCurCoursewareInfo(info, reloadCache);
    };
    h.pageOtherPptImagesShow = [](int uid, const QImage &image) {
        PageManagerEx::instance()->otherPptImagesShow(uid, image);
    };
    h.pageShowDefultPage = [](const QImage &image) { PageManagerEx::instance()->showDefultPage(image); };
    h.pageRecoverScribble = [] { PageManagerEx::instance()->recoverScribble(); };
    // The board scene's courseware web view (classroom/courseware).
    h.webSetUrl = [](QObject *view, const QString &url) {
        if (auto *web = qobject_cast<WebEngineviewQML *>(view))
            web->setWebUrl(url);
    };
    h.webChangeCourseType = [](QObject *view, const QString &type) {
        if (auto *web = qobject_cast<WebEngineviewQML *>(view))
            web->changeCourseType(type);
    };
    h.webShowBlackboard = [](QObject *view) {
        if (auto *web = qobject_cast<WebEngineviewQML *>(view))
            web->showBlackboard();
    };
    // The real-time session front and the head video of the media folder.
    h.rtcCreate = []() -> QObject * { return new RTCManager; };
    h.rtcInit = [](QObject *rtc, const QJsonObject &info) {
        if (auto *m = qobject_cast<RTCManager *>(rtc))
            m->init(info);
    };
    h.rtcStart = [](QObject *rtc) {
        if (auto *m = qobject_cast<RTCManager *>(rtc))
            m->start();
    };
    h.rtcLeaveRoom = [](QObject *) { RTCManager::leaveRoom(); };
    h.rtcRejoinRoom = [](QObject *rtc) {
        if (auto *m = qobject_cast<RTCManager *>(rtc))
            m->rejoinRoom();
    };
    h.publishManage = []() -> QObject * { return PublishManage::instance(); };
    h.publishCreateHeadVideo = [](QWidget *area) -> QWidget * {
        return PublishManage::instance()->createHeadVideoWidget(area);
    };
    h.headSetCameraOn = [](bool on) {
        HeadVideoWidget *head = PublishManage::instance()->getHeadVideoWidget();
        if (head)
            head->setCameraOn(on);
        return head != nullptr;
    };
    h.headSetCameraChecked = [](bool on) {
        HeadVideoWidget *head = PublishManage::instance()->getHeadVideoWidget();
        if (head)
            head->setCameraChecked(on);
        return head != nullptr;
    };
    h.headSetMicChecked = [](bool on) {
        HeadVideoWidget *head = PublishManage::instance()->getHeadVideoWidget();
        if (head)
            head->setMicChecked(on);
        return head != nullptr;
    };
    h.publishStartVideoMix = [] { PublishManage::instance()->startVideoMix(); };
    h.publishShowDefaultViews = [] { PublishManage::instance()->showDefaultViews(); };
    h.publishAppendMetadata = [](const QList<QPair<QString, QVariant>> &pairs) {
        QList<zor::publish::UserDataPair> list;
        for (const auto &pair : pairs)
            list.append({pair.first, pair.second});
        PublishManage::instance()->appendMetadata(list);
    };
    h.handWriteResetToDefault = [] {
        PublishManage::instance()->getHandWriteDialog()->resetToDefault();
        return true;
    };
    h.mediaDeviceExecCentered = [] {
        PublishManage::instance()->getMediaDeviceSetDialog()->execCentered();
        return true;
    };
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
    // The top bar and the class status panel (classroom/topbar).
    h.topSettingManager = []() -> QObject * { return TopSettingManager::instance(); };
    h.topSettingCreate = [](QWidget *area) -> QWidget * {
        TopSettingManager::instance()->create(area);
        return nullptr;  // built inside the area
    };
    h.topSettingSetEyeSwitchOn = [](bool on) { TopSettingManager::instance()->setEyeSwitchOn(on); };
    h.topSettingClose = [] {
        TopSettingManager *m = TopSettingManager::instance();
        if (!m->widget())
            return false;
        m->close();
        return true;
    };
    // The courseware page model (classroom/courseware).
    h.courseCreate = []() -> QObject * { return new TeachCloudCourseVM; };
    h.courseSetSwitchCourseware = [](QObject *vm, const QJsonObject &notice) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->setSwitchCourseware(notice);
    };
    h.courseShowPage = [](QObject *vm, const QJsonObject &notice) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->OnShowPage(notice);
    };
    h.courseScrollTo = [](QObject *vm, int page, double pos, const QString &type) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->changePosRequest(page, pos, type);
    };
    h.courseTransferMessageSend = [](QObject *vm, const QJsonObject &notice) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->transferMessageSend(notice);
    };
    h.courseMediaTransferMessage = [](QObject *vm, const QJsonObject &notice) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->mediaTransferMessage(notice);
    };
    h.courseSetCoursewareId = [](QObject *vm, const QString &id) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->setCoursewareId(id);
    };
    h.courseResetTeachingPlugin = [](QObject *vm) {
        if (auto *m = qobject_cast<BaseCourseVM *>(vm))
            m->resetWindowOnLoaded();
    };
    h.infoInClass = []() -> QObject * { return InfoInClass::instance(); };
    // The drawing tool bar (whiteboard/tools); it builds itself into the area.
    h.graphicsToolManager = []() -> QObject * { return GraphicsToolManager::instance(); };
    h.graphicsToolCreate = [](QWidget *area) -> QWidget * {
        return GraphicsToolManager::instance()->create(QJsonObject(), area) ? area : nullptr;
    };
    h.graphicsToolShortcutKey = [](int key) { GraphicsToolManager::instance()->onShortcutKey(key); };
    h.graphicsToolSetUndoEnabled = [](bool on) { GraphicsToolManager::instance()->setUndoEnabled(on); };
    h.graphicsToolSetRedoEnabled = [](bool on) { GraphicsToolManager::instance()->setRedoEnabled(on); };
    // The notes module and the smart pen (whiteboard/notes). The module
    // builds its boards inside the stack it is given.
    h.noteScribbleManager = []() -> QObject * { return NoteScribbleManager::instance(); };
    h.noteCreate = [](QWidget *noteArea, QWidget *stack) -> QWidget * {
        NoteScribbleManager::instance()->create(noteArea, qobject_cast<QStackedWidget *>(stack));
        return nullptr;
    };
    h.noteSetCourseId = [] { NoteScribbleManager::instance()->setCourseId(); };
    h.noteInitId = [](const QString &liveId, const QString &userId) {
        NoteScribbleManager::instance()->initId(liveId, userId);
    };
    h.noteExitTestText = [] { return NoteScribbleManager::instance()->outTestWareInfo(); };
    h.noteSendCurrentNoteStatus = [] { NoteScribbleManager::instance()->onSendCurrentNoteStatus(); };
    h.noteSetTcpConnectStatus = [](bool on) { NoteScribbleManager::instance()->setTcpConnectStatus(on); };
    h.inkTabletCreate = [](QObject *parent) -> QObject * { return new InkTabletData(parent); };
    h.inkTabletSetWriteToCourse = [](QObject *tablet, bool on) {
        if (auto *t = qobject_cast<InkTabletData *>(tablet))
            t->setWriteToCourse(on);
    };
    h.evaluationExec = [](QWidget *window) { return InClassEvalDialog::runOver(window); };
    return h;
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
