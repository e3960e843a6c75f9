#pragma once
// The classroom's one main window: a frameless window over the available
// screen area with a 40-pixel top band (drawing tool bar and top bar), the
// courseware page on the left and a 320-pixel right column (head video,
// interaction tabs, chat and notes). It owns the objects of one lesson and
// turns the enter-room reply into a running lesson.

#include "GraphicsData.h"
#include "InkRelay.h"
#include "VkBridgeConfig.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <functional>

class QDialog;
class QHBoxLayout;
class QTimer;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QStackedWidget;
class QUrl;
class CountDownWidget;
class InteractiveAnswerHandler;
class NotifyWidget;

class StuMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The client version the update check compares against.
    static constexpr char kProgramVersion[] = "1.6.7.0";

    explicit StuMainWindow(QWidget *parent = nullptr);
    ~StuMainWindow() override;

    // The one main window; null before it is made.
    static StuMainWindow *instance();

    // Set-up after the window is shown.
    void init();

    // The module records of DataCenter's module data, created through the
    // module table and wired to the slots below.
    void initModules();
    bool matchModules(int id, QByteArray &name, QJsonObject &config);

    QWidget *bodyRightArea() const { return m_bodyRightArea; }
    QWidget *centralArea() const { return m_central; }
    QWidget *topBar() const { return m_topBar; }
    QStackedWidget *mainPageStack() const { return m_mainPageStack; }
    QWidget *page() const { return m_page; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QWidget *praiseBadge() const { return m_praiseBadge; }
    QLabel *praiseCountLabel() const { return m_praiseCount; }
    QLabel *updateTip() const { return m_updateTip; }

    void initRtc();
    // The real-time media manager of this room entry; null before initRtc.
    QObject *rtcManager() const { return m_rtc; }
    // The last real-time status the engine reported (3: a remote user left).
    int lastRtcStatus() const { return m_lastRtcStatus; }
    // The default page step, for the media side when the teacher leaves.
    void restoreDefaultPage() { onShowDefultPage(); }
    void initTcpWorkHelper();
    void reInitTcpWorkHelper();

    // The window's own requests, waited for without blocking the event loop.
    bool checkNeedUpdateClient(const QString &version);
    int get_praise_from_server();
    void showUpdateTip();
    // True on time-out; the reply given up on is aborted.
    bool waitForReply(QNetworkReply *reply, int ms);
    static int compareVersion(const QString &a, const QString &b);
    // Update-service address for setting.ini [env] UserEnv.
    static QString updateCheckUrl();
    // "https://" + the update service's host for setting.ini [env] UserEnv.
    static QString updateServiceOrigin();
    // Where bridge and courseware pages may come from: the settings, the
    // start parameter's hosts and the deployment file's courseware origins.
    static VkBridgeConfig currentBridgeConfig();
    // The installation's deployment file ([updateHost]); empty: the
    // "student_deploy.ini" beside the program.
    static void setDeployFile(const QString &path);
    // Where the praise badge goes in a window of the given size.
    static QRect praiseBadgeGeometry(const QSize &window);
    // md5 hex of plan id, student id and config.ini [inkrelay] signSecret.
    static QString scribbleSignature(const QString &planId, const QString &studentId);

    void setPraiseCount(int count);
    void onSendEnterRoomLog();

    // Wires the notice dispatcher, chat, board and courseware signals to the
    // slots below; once per window.
    void connectSignals();
    void setWriteToCourse(bool on);
    void setCurCoursewareInfoByJsObjectImpl(const QJsonObject &obj, bool isTopic);
    void showClassEvaluation();
    // Courseware addresses the page's web view may load: https on a host of
    // the configured teaching or courseware origins, or "about:blank".
    static bool coursewareUrlAllowed(const QUrl &url);
    // The blackboard picture; null for a size outside 1..4096.
    static QImage blackboardImage(int color, int width, int height);

    CountDownWidget *countDownWidget() const;
    NotifyWidget *permissionNotice() const;
    InteractiveAnswerHandler *answerHandler() const;
    QLabel *pauseCover() const { return m_pauseCover; }

public slots:
    void onSendData(PacketContent packet);
    void onExitRoom();
    void onEnterRoomResult(bool state, const QString &msg);
    void delayDo();
    void onLogToUpload(QString logCat, QJsonObject logData);
    void onUpdateIRCNotice(QByteArray array);
    void onSendPriMsg(QByteArray array);
    void onUpdateIRCTopic(QString key, QJsonValue obj);
    void onAddMetaData(QVariantMap datas);
    int onIrcOnlineNum();
    void closeWindow();
    void onMax();
    void onMin();
    void onResized(int);
    void onSubMove(int xOffset, int yOffset);
    void onKickOut();
    void onRtcStatus(int status, int value);
    void onTcpConnectStatus(int status);
    void delayRecoveryLocalData();
    void onRecOutTestWare(QString info);
    void on_refresh_room();
    void slot_leaveRoom();

    void changgcousemodel(QJsonObject obj, bool isTopic);
    void slot_setCurCoursewareInfoByJsObject(QJsonObject obj, bool isTopic);
    void onShowTeaCloudWare(QString url);
    void onShowBlackboard(QJsonObject obj);
    void onShowDefultPage();
    void onHideWelcomePage();
    void onSwitchCourseware(QJsonObject object);
    void onShowPage(QJsonObject object);
    void onScrollPage(int page, double pos, QString type);
    void onTransferMessage(QJsonObject object);
    void onMediaTransferMessage(QJsonObject object);
    void slotPauseOrContinue(int status);
    void slotCountDown(int status, int second);
    void slotProcessAuthorization(int status);
    void slotAnswerStatus(QJsonObject obj);
    void onHideAnswer();
    void onPraiseImage(QImage image);
    void onshowpraise(QString name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupUi();
    void initView();
    void initEyeModel();
    // Registers the page commands and connects the web bridge to the lesson
    // chat and to the allowed page origins.
    void connectBridge();
    InkRelaySdk::InkRelay::BaseInfo scribbleInfo(const char *caller) const;
    void wireWorker(InkRelaySdk::InkRelay *worker);
    void unwireWorker();
    // One try of a request: GET, or POST of postBody; the body unless it timed out.
    QByteArray fetch(const QNetworkRequest &request, const QByteArray *postBody, bool *timedOut);
    // Opens the worker's link (the chat's first topic); remembered for a refresh.
    Q_SLOT void openScribbleLink();
    // Tells the worker the page the board turned to (its catch-up after a
    // lost link asks for that page).
    Q_SLOT void postShownPage(const QByteArray &courseId, const QByteArray &pageId);
    void placeInto(QWidget *area, QWidget *content);

    // Form
    QWidget *m_central = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_graphicsToolBar = nullptr;
    QWidget *m_topSetting = nullptr;
    QStackedWidget *m_mainPageStack = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_pageLabel = nullptr;
    QWidget *m_bodyRightArea = nullptr;
    QWidget *m_headArea = nullptr;
    QWidget *m_interactControl = nullptr;
    QStackedWidget *m_chat = nullptr;
    QWidget *m_chatArea = nullptr;
    QWidget *m_noteArea = nullptr;

    QObject *m_inkTablet = nullptr;
    int m_lastRtcStatus = 0;
    int m_lastRtcValue = 0;
    QObject *m_rtc = nullptr;
    QObject *m_courseVm = nullptr;
    bool m_showWelcome = true;
    QLabel *m_pauseCover = nullptr;
    QString m_lastPlayUrl;
    bool m_rejoin = false;
    QNetworkAccessManager *m_network = nullptr;
    QLabel *m_updateTip = nullptr;
    QHBoxLayout *m_updateTipLayout = nullptr;
    QLabel *m_updateTipIcon = nullptr;
    QLabel *m_updateTipText = nullptr;
    QWidget *m_praiseBadge = nullptr;
    QLabel *m_praiseIcon = nullptr;
    QLabel *m_praiseCount = nullptr;

    // The scribble worker's connections that a refresh remakes.
    QVector<QMetaObject::Connection> m_workerWiring;
    // Set once the worker's link was asked to open; a refresh opens it again.
    bool m_workerLinkOpened = false;
    // Room entry, refresh and kick-out wait while a request is being waited for.
    int m_entryDepth = 0;
    QVector<std::function<void()>> m_deferred;
    bool runOrDefer(std::function<void()> step);

    // Reactions to the teacher's notices.
    void installMessagingEntries();
    void connectCourseModel();
    QObject *boardWebView();
    QPointer<QObject> m_webView;
    QPointer<CountDownWidget> m_countDown;
    QPointer<NotifyWidget> m_permissionNotice;
    QPointer<InteractiveAnswerHandler> m_answerHandler;
    bool m_signalsConnected = false;
};
