#pragma once
// The lesson-evaluation page of the learning centre: the service's evaluation
// web page in a view of its own, and "webobject", the object the page calls
// when an evaluation is submitted ({"type": 1, "data": ...}).
//
// The page reaches "webobject" over a WebSocket on 127.0.0.1:12346. The
// server listens only while the page is open (from initWebView to
// deleteWebView), accepts only a handshake whose Origin is the evaluation
// origin (the "url" given to setEvaluateInfo), and one client at a time.
// Only that origin may be shown as the main frame and capture the
// microphone. The view uses a profile of its own (its user agent and cookies
// stay out of the default profile); the access token is never logged.

#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

class QVBoxLayout;
class QWebChannel;
class QWebSocketServer;
class WebSocketClientWrapper;
class QWebEngineProfile;
class QWebEngineView;

class CustomWebEnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    CustomWebEnginePage(QWebEngineProfile *profile, QObject *parent = nullptr);
    // The one origin this page may show and grant the microphone to.
    void setAllowedOrigin(const QUrl &origin) { m_origin = origin; }
    bool isAllowed(const QUrl &url) const;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void grantMicrophone(const QUrl &securityOrigin, QWebEnginePage::Feature feature);
    QUrl m_origin;
};

class WebeEvaluateChannelObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void qrEvaluateResulut(bool res, QJsonValue obj, QString err);
    void notifyLiveVersion(QString version);

public slots:
    void receiveText(QString text);
    void getLiveVersion() {}
};

class ClassEvaluateWidget : public QWidget {
    Q_OBJECT
public:
    static const char kUserAgent[];
    static constexpr quint16 kChannelPort = 12346;

    explicit ClassEvaluateWidget(QWidget *parent = nullptr);
    ~ClassEvaluateWidget() override;

    void initWebView();
    // Stores the keys present and loads the evaluation page.
    void setEvaluateInfo(const QJsonObject &data);
    void deleteWebView();

    // The page address for the stored values; empty when none fits (a
    // teacher of another grade), and `*neverHere` set for an unknown role.
    static QString evaluationAddress(const QString &baseUrl, int role, int gradeType, int classId, int outside,
                                     int courseType, bool detail, const QString &accessToken,
                                     bool *neverHere = nullptr);

    QWebEngineView *view() const { return m_view; }
    CustomWebEnginePage *page() const { return m_page; }
    WebeEvaluateChannelObject *channelObject() const { return m_object; }
    QWebChannel *channel() const { return m_channel; }
    QString lastAddress() const { return m_lastAddress; }
    QString webCacheFolder() const { return m_cacheFolder; }

    // The channel's port (tests use a free one); takes effect at the next open.
    void setChannelPort(quint16 port) { m_channelPort = port; }
    // The port listened on, 0 while the channel is closed.
    quint16 channelPort() const;
    bool channelHasClient() const;

signals:
    void notifyDestroyWeb();
    // A submitted evaluation: the learning centre goes back to its lessons.
    void evaluationFinished();

public slots:
    void onFinished(bool res);
    void onEvaluatePageMsg(bool stat, QJsonValue jsonValue, QString errMsg);
    void onUpdateWeb() {}

private:
    void initChannel();
    void openChannelServer();
    void closeChannelServer();
    void prepareWebCache();

    QWebEngineView *m_view = nullptr;
    CustomWebEnginePage *m_page = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWebChannel *m_channel = nullptr;
    WebeEvaluateChannelObject *m_object = nullptr;
    QWebSocketServer *m_server = nullptr;
    WebSocketClientWrapper *m_wrapper = nullptr;
    quint16 m_channelPort = kChannelPort;
    QString m_baseUrl;
    QString m_accessToken;
    int m_classId = 0;
    int m_outside = 0;
    int m_courseType = 0;
    int m_role = -1;
    int m_gradeType = -1;
    bool m_detail = false;
    QString m_cacheFolder;
    QString m_lastAddress;
};
