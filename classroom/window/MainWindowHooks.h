#pragma once
// The calls the classroom's main window makes into its neighbours: the
// courseware board and its page manager, the real-time media manager and the
// local media objects, the chat area, the interaction tabs, the top bar, the
// courseware page model, the class-status panel, the drawing tool bar, the
// notes module, the pen board data and the media dialogs.
//
// Each call is one replaceable function. The defaults call the neighbours of
// this program; tests replace single entries to observe the calls
// (MainWindowHooks::instance().pageQuickWidget = ...) and reset() puts the
// defaults back.
//
// Objects whose signals and slots the window wires are handed over as
// QObject*; the window connects them by signature, so a neighbour provides
// exactly the signals and slots named beside its entry. Calls on an object
// the window created (the media manager, the courseware page model, the pen
// board data) get that object back as their first argument.
//
// Widgets a neighbour builds in a slot of the window (head video, tool bar,
// tabs, top bar, chat, notes) may be built inside the area passed in, or be
// returned: a returned widget the window places into the area itself.

#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>

#include "InkRelay.h"

class QObject;
class QWidget;

struct MainWindowHooks {
    // --- desktop -----------------------------------------------------------
    // The available area of the default screen, which the window covers.
    std::function<QRect()> availableGeometry;

    // --- start parameter -----------------------------------------------------
    // Where the praise count is asked ("getThumbsUpList" of the start parameter).
    std::function<QString()> thumbsUpListUrl;
    // The client version the start parameter names.
    std::function<QString()> startParamVersion;

    // --- scribble worker -----------------------------------------------------
    // The worker object; null skips the worker entirely.
    std::function<InkRelaySdk::InkRelay *()> worker;
    std::function<void(InkRelaySdk::InkRelay::BaseInfo &info)> workerStart;
    std::function<void()> workerStop;
    std::function<void()> workerStartServer;
    std::function<void()> workerClose;
    std::function<void(const QByteArray &courseId, const QByteArray &pageId)> workerPostCourseIdAndPageId;

    // --- page manager of the courseware board ---------------------------
    // Signals: logToUpload(QString,QJsonObject),
    //   reqReplayScribbleData(int,QString,QString,QString),
    //   reqReplayRemoteScribbleData(QString,QString,int),
    //   notifyPostCourseIdAndPageId(QByteArray,QByteArray),
    //   notifyShowWelcome(), notifyShowDefultPage().
    // Slot: onReplayStuScriibleData(PacketContent,int).
    std::function<QObject *()> pageManager;
    std::function<void(int role)> pageSetRoleType;
    std::function<void(QWidget *page)> pageSetParentWidget;
    // The board view, null while there is none.
    std::function<QWidget *()> pageQuickWidget;
    // The board view's web view item, null until its scene made it.
    std::function<QObject *()> pageWebView;
    std::function<void(const QString &liveId, const QString &userId)> pageInitId;
    std::function<QString()> pageCurPageId;
    std::function<QString()> pageCurCoursewareId;
    // (-1,-1) while there is no board.
    std::function<QSize()> pageCoursewareSize;
    std::function<QRect()> pageParentGlobalRect;
    std::function<void()> pageShowStudentDefaultPptImage;
    std::function<void()> pageReqRecoveryCurrentPageData;
    std::function<void(const QString &coursewareId, const QString &pageId, bool reload)> pageSetCurCourseware;
    std::function<void(const QJsonObject &info, bool reloadCache)> pageUpdateCurCoursewareInfo;
    std::function<void(int uid, const QImage &image)> pageOtherPptImagesShow;
    std::function<void(const QImage &image)> pageShowDefultPage;
    std::function<void()> pageRecoverScribble;

    // --- web view item of the board (the courseware page) -----------------
    std::function<void(QObject *view, const QString &url)> webSetUrl;
    std::function<void(QObject *view, const QString &type)> webChangeCourseType;
    std::function<void(QObject *view)> webShowBlackboard;

    // --- real-time media manager -------------------------------------------
    // Made once per room entry, no parent; null when there is none.
    // Signals: rtcStatus(int,int), sendImage(int,QImage),
    //   sendNetStatus(QJsonObject), sendRTCStatus(QJsonObject), leaveSuccess().
    // Slots: receiveImage(int,QImage), enableMic(bool).
    std::function<QObject *()> rtcCreate;
    std::function<void(QObject *rtc, const QJsonObject &info)> rtcInit;
    std::function<void(QObject *rtc)> rtcStart;
    std::function<void(QObject *rtc)> rtcLeaveRoom;
    std::function<void(QObject *rtc)> rtcRejoinRoom;

    // --- local media objects --------------------------------------------
    // Signals: contentImageAvailable(int,QImage), enableMic(bool),
    //   logToUpload(QString,QJsonObject). Slot: onOtherImageAvailableShow(int,QImage).
    std::function<QObject *()> publishManage;
    std::function<QWidget *(QWidget *headArea)> publishCreateHeadVideo;
    // False when there is no head video view.
    std::function<bool(bool on)> headSetCameraOn;
    std::function<bool(bool on)> headSetCameraChecked;
    std::function<bool(bool on)> headSetMicChecked;
    std::function<void()> publishStartVideoMix;
    std::function<void()> publishShowDefaultViews;
    // Stream metadata for the publisher, as (key, value) pairs in order.
    std::function<void(const QList<QPair<QString, QVariant>> &pairs)> publishAppendMetadata;
    // The hand-writing dialog's resetToDefault; false when there is no dialog.
    std::function<bool()> handWriteResetToDefault;
    // Runs the media device dialog centred and modal; false when there is none.
    std::function<bool()> mediaDeviceExecCentered;

    // --- chat area ---------------------------------------------------------
    // Signals: logToUpload(QString,QJsonObject), praiseImageFrame(QImage).
    // Slot: onPraiseName(QString).
    std::function<QObject *()> chatAreaManager;
    std::function<QWidget *(QWidget *chatArea, QWidget *stack)> chatCreate;
    std::function<QWidget *()> chatPraiseWidget;

    // --- interaction tabs ----------------------------------------------------
    // Slot: addButton(QPushButton*,int) (modules add their buttons).
    std::function<QObject *()> interactButtonManager;
    std::function<QWidget *(QWidget *interactControl)> interactButtonCreate;

    // --- top bar -----------------------------------------------------------
    // Signals: sigRefresh(), closeSignal().
    std::function<QObject *()> topSettingManager;
    std::function<QWidget *(QWidget *topSetting)> topSettingCreate;
    std::function<void(bool on)> topSettingSetEyeSwitchOn;
    // The top bar widget's own close; false when there is no top bar.
    std::function<bool()> topSettingClose;

    // --- courseware page model ------------------------------------------
    // Made once by init unless the courseware type is 2; null when none.
    // Signals: emitSwitchCourseware(QString), emitHideAnswer(),
    //   emitTransfermessageSendbyarry(QByteArray).
    std::function<QObject *()> courseCreate;
    std::function<void(QObject *vm, const QJsonObject &notice)> courseSetSwitchCourseware;
    std::function<void(QObject *vm, const QJsonObject &notice)> courseShowPage;
    std::function<void(QObject *vm, int page, double pos, const QString &type)> courseScrollTo;
    std::function<void(QObject *vm, const QJsonObject &notice)> courseTransferMessageSend;
    std::function<void(QObject *vm, const QJsonObject &notice)> courseMediaTransferMessage;
    std::function<void(QObject *vm, const QString &coursewareId)> courseSetCoursewareId;
    std::function<void(QObject *vm)> courseResetTeachingPlugin;

    // --- class-status panel ------------------------------------------------
    // Slots: slot_setNetStatusData(QJsonObject), slot_setRTCStatusData(QJsonObject).
    std::function<QObject *()> infoInClass;

    // --- drawing tool bar --------------------------------------------------
    // Signal: logToUpload(QString,QJsonObject).
    std::function<QObject *()> graphicsToolManager;
    std::function<QWidget *(QWidget *toolBar)> graphicsToolCreate;
    std::function<void(int key)> graphicsToolShortcutKey;
    std::function<void(bool on)> graphicsToolSetUndoEnabled;
    std::function<void(bool on)> graphicsToolSetRedoEnabled;

    // --- notes module ------------------------------------------------------
    // Signals: sendStuNoteMsg(QByteArray), updateIRCNotice(QByteArray),
    //   reqReplayScribbleData(int,QString,QString,QString).
    // Slots: onReplayScribbleData(PacketContent,int), onSendCurrentNoteStatus().
    std::function<QObject *()> noteScribbleManager;
    std::function<QWidget *(QWidget *noteArea, QWidget *stack)> noteCreate;
    std::function<void()> noteSetCourseId;
    std::function<void(const QString &liveId, const QString &userId)> noteInitId;
    // The last exit-test text; empty until a note notice sets it.
    std::function<QString()> noteExitTestText;
    std::function<void()> noteSendCurrentNoteStatus;
    std::function<void(bool connected)> noteSetTcpConnectStatus;

    // --- smart-pen board data ----------------------------------------------
    // Made by the window's delayed set-up with the window as parent.
    std::function<QObject *(QObject *parent)> inkTabletCreate;
    std::function<void(QObject *tablet, bool onCourse)> inkTabletSetWriteToCourse;

    // --- class evaluation ----------------------------------------------------
    // Runs the evaluation dialog modally over the window; false when there is none.
    std::function<bool(QWidget *window)> evaluationExec;

    static MainWindowHooks &instance();
    // Puts every entry back to its default.
    static void reset();
};
