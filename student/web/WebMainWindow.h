#pragma once
// The student program's main window: the service's page in a web view, the
// page's "common." commands, and the classroom for a live lesson (the window
// hides while the classroom is in its room and comes back reloaded when the
// classroom has ended).

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class CourseListTitle;
class QLabel;
class QVBoxLayout;
class SessionScreenshots;
class WebViewManager;
class ZorSubProcess;

class WebMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WebMainWindow(QWidget *parent = nullptr);
    ~WebMainWindow() override;

    // The one main window, or null before it exists.
    static WebMainWindow *mainWindow();

    // loginUrl + "?isagree=" + [privacy] privacy + "&version=" + [version] ver.
    static QString startUrl();

    void showLogUploadingHint(const QString &text);
    int showUpdateResultHint(int state);
    void showAutoUpdatingHint();

    WebViewManager *webViewManager() const { return m_webViewManager; }
    CourseListTitle *titleBar() const { return m_title; }
    ZorSubProcess *classroomStarter() const { return m_starter; }
    QObject *replayDataDownloader() const { return m_replayData; }
    int classId() const { return m_classId; }
    bool firstSignInDone() const { return m_firstSignIn; }

signals:
    void sigPrint();

public slots:
    void onWindowMove(int x, int y);
    void onWindowMoveByName(QString wname, int x, int y);
    void onJsMessage(QString msg);
    void onLoadFinished(bool b);
    void onLoadStarted();
    void onRefresh();
    void onUrlChanged(QUrl url);
    void onMaxWindow();
    void onMinWindow();
    void onCloseWindow();
    void onDeviceMonitor();
    void onSystemSetting();
    // Switch account: a restart after the user confirms.
    void onChangeLogin();
    void onCheckUpdate();
    void onAboutUs();
    void onJoinLiveRoom(QJsonObject msg);
    void onEnterRoom(QJsonObject obj);
    // Asks the service for a lesson's replay information (onGetReplayInfo).
    void onShowPlayBack(QJsonObject msg);
    // The account's token and id, and the client's headers.
    void onSetUserInfo(QJsonObject data);
    void onSetApplicationVisible(bool visible);
    void onSwitchEvaluationPage(QJsonObject obj);
    void onResetClassList();
    void onPaperResolution(QString data);
    // A class-code answer: the account's token, then the classroom.
    void onCiperAuthResponse(QString data);
    void onPaperFinish(QJsonArray arry);
    void onGetReplayInfo(bool stat, QJsonValue json_value, QString err_msg);
    void onWebError();
    void onReload();
    void onWebLoading();
    void onClosePrivacyDialog();
    void on_print();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showHint(QLabel *label);
    // Opens the replay window; the class id is reset 2000 ms after it opened.
    // False when no replay window opened (the student kept the one playing).
    bool startReplay();
    // The classroom starter, made and connected on first use.
    ZorSubProcess *ensureStarter();
    void sendA4PageSize();
    // The event object with "status" and "complete" as the booleans true.
    void sendBooleanEvent(const QString &name, const QJsonValue &data, bool status = true,
                          const QString &error = QString());

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_titleHost = nullptr;
    CourseListTitle *m_title = nullptr;
    QWidget *m_pageHost = nullptr;
    WebViewManager *m_webViewManager = nullptr;
    ZorSubProcess *m_starter = nullptr;
    QPointer<QObject> m_replayData;
    int m_classId = 0;
    int m_courseType = 0;
    int m_gradeType = 0;
    bool m_firstSignIn = false;
    QLabel *m_logUploadingHint = nullptr;
    QLabel *m_autoUpdatingHint = nullptr;
    QLabel *m_updateSucceededHint = nullptr;
    QLabel *m_updateFailedHint = nullptr;
    SessionScreenshots *m_screenshots = nullptr;
    bool m_pageShown = false;
};
