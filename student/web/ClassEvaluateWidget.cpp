#include "ClassEvaluateWidget.h"

#include "VkOriginAllowList.h"
#include "WebSocketChannel.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkProxyFactory>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWebSocketServer>

const char ClassEvaluateWidget::kUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/5.9.8 "
    "ZorClient1v1/%1 Chrome/56.0.2924.122 Safari/537.36";

namespace {
constexpr char kProgramVersion[] = "1.6.7.0";

}  // namespace

// ---- page ------------------------------------------------------------------

CustomWebEnginePage::CustomWebEnginePage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &CustomWebEnginePage::grantMicrophone);
}

bool CustomWebEnginePage::isAllowed(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !VkOriginAllowList::originOf(url).isEmpty()
           && VkOriginAllowList::originOf(url) == VkOriginAllowList::originOf(m_origin);
}

bool CustomWebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && !isAllowed(url)) {
        qWarning() << "[CustomWebEnginePage] navigation outside the evaluation site refused:" << url.host();
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void CustomWebEnginePage::grantMicrophone(const QUrl &securityOrigin, QWebEnginePage::Feature feature)
{
    const bool grant = feature == QWebEnginePage::MediaAudioCapture && isAllowed(securityOrigin)
                       && isAllowed(url());
    setFeaturePermission(securityOrigin, feature,
                         grant ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

// ---- channel object ----------------------------------------------------------

void WebeEvaluateChannelObject::receiveText(QString text)
{
    qInfo() << "WebeEvaluateChannelObject::receiveText: " << text.left(512);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        emit qrEvaluateResulut(false, QJsonObject(), tr("Data parse error"));
        return;
    }
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QLatin1String("type"));
    if (type.isDouble() && type.toDouble() == 1)
        emit qrEvaluateResulut(true, o, o.value(QLatin1String("data")).toString());
}

// ---- widget ----------------------------------------------------------------

ClassEvaluateWidget::ClassEvaluateWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassEvaluateWidget"));
    setWindowTitle(QStringLiteral("ClassEvaluateWidget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(400, 300);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    initChannel();
    prepareWebCache();
}

ClassEvaluateWidget::~ClassEvaluateWidget()
{
    deleteWebView();
}

void ClassEvaluateWidget::initChannel()
{
    m_channel = new QWebChannel(this);
    m_object = new WebeEvaluateChannelObject(this);
    m_channel->registerObject(QStringLiteral("webobject"), m_object);
    connect(m_object, &WebeEvaluateChannelObject::qrEvaluateResulut, this, &ClassEvaluateWidget::onEvaluatePageMsg);
}

void ClassEvaluateWidget::openChannelServer()
{
    if (m_server)
        return;
    m_server = new QWebSocketServer(QStringLiteral("QWebChannel tv1v1Evaluate Server"), QWebSocketServer::NonSecureMode,
                                    this);
    if (!m_server->listen(QHostAddress::LocalHost, m_channelPort)) {
        qWarning() << "Failed to open web socket server." << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return;
    }
    m_wrapper = new WebSocketClientWrapper(m_server, m_server);
    m_wrapper->setAllowedOrigin(VkOriginAllowList::originOf(QUrl(m_baseUrl)));
    connect(m_wrapper, &WebSocketClientWrapper::clientConnected, m_channel, &QWebChannel::connectTo);
}

void ClassEvaluateWidget::closeChannelServer()
{
    if (!m_server)
        return;
    // Deferred: this may run inside the client's own message (a submitted
    // evaluation closes the page), and the server owns the client's socket.
    m_server->close();
    m_wrapper->closeClient();
    m_wrapper->disconnect();
    m_server->deleteLater();
    m_server = nullptr;
    m_wrapper = nullptr;
}

quint16 ClassEvaluateWidget::channelPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

bool ClassEvaluateWidget::channelHasClient() const
{
    return m_wrapper && m_wrapper->hasClient();
}

void ClassEvaluateWidget::prepareWebCache()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/webCache");
    if (QDir(folder).exists() || QDir().mkpath(folder))
        m_cacheFolder = folder;
}

void ClassEvaluateWidget::initWebView()
{
    if (!m_view) {
        m_view = new QWebEngineView(this);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_layout->addWidget(m_view);
        connect(m_view, &QWebEngineView::loadFinished, this, &ClassEvaluateWidget::onFinished);
    }
    if (!m_profile) {
        // Off the record and private to this page: its user agent and
        // cookies never reach the main window's profile.
        m_profile = new QWebEngineProfile(this);
        m_profile->setHttpUserAgent(QString::fromLatin1(kUserAgent).arg(QLatin1String(kProgramVersion)));
    }
    if (!m_page) {
        m_page = new CustomWebEnginePage(m_profile, nullptr);
        m_page->setAllowedOrigin(QUrl(m_baseUrl));
        m_view->setPage(m_page);
    }
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->cookieStore()->deleteSessionCookies();
    m_page->settings()->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, true);
    m_page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    qInfo() << "ClassEvaluateWidget::initWebView" << m_profile->httpUserAgent();
    openChannelServer();
}

QString ClassEvaluateWidget::evaluationAddress(const QString &base, int role, int gradeType, int classId, int outside,
                                               int courseType, bool detail, const QString &token, bool *neverHere)
{
    if (neverHere)
        *neverHere = false;
    if (role == 0)
        return QStringLiteral("%1#/studentEvaluate/%2?outside=%3&access_token=%4")
            .arg(base).arg(classId).arg(outside).arg(token);
    if (role == 1) {
        if (gradeType == 1)
            return QStringLiteral("%1#/%2/%3?outside=%4&access_token=%5")
                .arg(base, detail ? QStringLiteral("teacherEvaluateDetail") : QStringLiteral("teacherEvaluate"))
                .arg(classId).arg(outside).arg(token);
        if (gradeType == 0 || (gradeType >= 2 && gradeType <= 4))
            return QStringLiteral("%1#/%2/%3?outside=%4&course_type=%5&access_token=%6")
                .arg(base,
                     detail ? QStringLiteral("teacherBoutiqueEvaluateDetail")
                            : QStringLiteral("teacherBoutiqueAuditionEvaluate"))
                .arg(classId).arg(outside).arg(courseType).arg(token);
        return QString();
    }
    if (neverHere)
        *neverHere = true;
    return QString();
}

void ClassEvaluateWidget::setEvaluateInfo(const QJsonObject &data)
{
    if (data.isEmpty()) {
        qInfo() << "ClassEvaluateWidget::setEvaluateInfo" << "data is empty.";
        return;
    }
    QJsonObject shown = data;
    shown.remove(QStringLiteral("access_token"));
    qInfo().noquote() << "ClassEvaluateWidget::setEvaluateInfo" << "dataJson:"
                      << QJsonDocument(shown).toJson(QJsonDocument::Compact);
    auto has = [&](const char *key) { return data.contains(QLatin1String(key)); };
    auto intOf = [&](const char *key) { return data.value(QLatin1String(key)).toVariant().toInt(); };
    if (has("role"))
        m_role = intOf("role");
    if (has("grade_type"))
        m_gradeType = intOf("grade_type");
    if (has("class_id"))
        m_classId = intOf("class_id");
    if (has("outside"))
        m_outside = intOf("outside");
    if (has("course_type"))
        m_courseType = intOf("course_type");
    if (has("url")) {
        m_baseUrl = data.value(QLatin1String("url")).toString();
        if (!m_baseUrl.endsWith(QLatin1Char('/')))
            m_baseUrl += QLatin1Char('/');
        if (m_page)
            m_page->setAllowedOrigin(QUrl(m_baseUrl));
        if (m_wrapper)
            m_wrapper->setAllowedOrigin(VkOriginAllowList::originOf(QUrl(m_baseUrl)));
    }
    if (has("access_token"))
        m_accessToken = data.value(QLatin1String("access_token")).toString();
    if (has("evaluateurl_type"))
        m_detail = data.value(QLatin1String("evaluateurl_type")).toVariant().toBool();

    bool neverHere = false;
    QString address = evaluationAddress(m_baseUrl, m_role, m_gradeType, m_classId, m_outside, m_courseType,
                                        m_detail, m_accessToken, &neverHere);
    if (neverHere) {
        qInfo() << "ClassEvaluateWidget::setEvaluateInfo" << "never go here.";
        return;
    }
    qInfo() << "ClassEvaluateWidget::setEvaluateInfo" << address.section(QLatin1Char('?'), 0, 0);
    if (m_baseUrl.contains(QLatin1String("test")))
        address += QStringLiteral("&env=revidov");
    m_lastAddress = address;
    if (m_view && m_page && !address.isEmpty())
        m_page->load(QUrl(address));
}

void ClassEvaluateWidget::deleteWebView()
{
    closeChannelServer();
    if (!m_view)
        return;
    if (m_page) {
        delete m_page;
        m_page = nullptr;
    }
    delete m_view;
    m_view = nullptr;
}

void ClassEvaluateWidget::onFinished(bool res)
{
    qInfo() << "ClassEvaluateWidget::onFinished" << res;
}

void ClassEvaluateWidget::onEvaluatePageMsg(bool stat, QJsonValue, QString)
{
    if (!stat)
        return;
    // Only the evaluation page itself may finish the evaluation.
    if (!m_page || !m_page->isAllowed(m_page->url())) {
        qWarning() << "[ClassEvaluateWidget] a result from outside the evaluation site ignored";
        return;
    }
    emit evaluationFinished();
    emit notifyDestroyWeb();
}
