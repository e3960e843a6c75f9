#include "WebEngineviewQML.h"

#include "JsContextEX.h"
#include "VkBridge.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"
#include "WebHostKit.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QVariant>

namespace {
QString &configScript()
{
    static QString script;
    return script;
}
}  // namespace

void WebEngineviewQML::setPageConfigScript(const QString &script) { configScript() = script; }

QString WebEngineviewQML::pageConfigScript() const { return configScript(); }

WebEngineviewQML::WebEngineviewQML(QObject *parent)
    : QObject(parent), m_context(new JsContextEX(this)), m_timer(new QTimer), m_bridge([this] { return makeBridge(); })
{
    m_timer->setInterval(kPollMs);
    connect(m_timer.get(), &QTimer::timeout, this, &WebEngineviewQML::slotMsgTimer);
    m_timer->start();
}

WebEngineviewQML::~WebEngineviewQML() = default;

VkBridge *WebEngineviewQML::makeBridge()
{
    auto *bridge = new VkBridge(this);
    connect(bridge, &VkBridge::sigResponse, this, &WebEngineviewQML::sendMessageToJs);
    return bridge;
}

void WebEngineviewQML::setPageUrl(const QUrl &url)
{
    m_bridge.follow(url);
}

void WebEngineviewQML::slotMsgTimer()
{
    const QByteArray msg = m_context->getDueueMsg();
    if (msg.isEmpty())
        return;
    qDebug().noquote() << "++++" << VkJSUtils::describeMessage(msg);
    m_bridge.bridge()->handlePageMessage(msg);
}

bool WebEngineviewQML::callScene(const char *function, const QVariant *arg, QVariant *result)
{
    QVariant ret;
    const bool ok = arg ? QMetaObject::invokeMethod(this, function, Qt::AutoConnection, Q_RETURN_ARG(QVariant, ret),
                                                    Q_ARG(QVariant, *arg))
                        : QMetaObject::invokeMethod(this, function, Qt::AutoConnection, Q_RETURN_ARG(QVariant, ret));
    if (result)
        *result = ret;
    return ok;
}

void WebEngineviewQML::sendMessageToJs(QString msg)
{
    qDebug().noquote() << "*******" << VkJSUtils::describeMessage(msg.toUtf8());
    const QVariant arg(msg);
    if (!callScene("revieceDataFromNative", &arg, nullptr))
        qWarning() << "WebEngineviewQML revieceDataFromNative missing in the scene";
}

void WebEngineviewQML::setWebUrl(const QString &url)
{
    const QVariant arg(url);
    const bool ok = callScene("setwenengURL", &arg, nullptr);
    qInfo() << "WebEngineviewQML sendQmlMsg" << ok;
}

void WebEngineviewQML::changeCourseType(const QString &type)
{
    const QVariant arg(type);
    const bool ok = callScene("changcousemtype", &arg, nullptr);
    qInfo() << "WebEngineviewQML changcouserModel" << ok;
}

void WebEngineviewQML::showBlackboard()
{
    const bool ok = callScene("showblackbord", nullptr, nullptr);
    qInfo() << "WebEngineviewQML changcouserModel" << ok;
}

bool WebEngineviewQML::coursewareUrlAllowed(const QString &url)
{
    if (url == QLatin1String("about:blank"))
        return true;
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme();
    if (!u.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qWarning() << "[courseware] refused an address that is not http(s)";
        return false;
    }
    if (!VkPluginManager::instance()->allowList().allows(u)) {
        qWarning().noquote() << "[courseware] refused: origin" << VkOriginAllowList::originOf(u)
                             << "is not on the allow-list";
        return false;
    }
    return true;
}

void WebEngineviewQML::checkPinnedCertificate(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QList<QSslCertificate> bundle = WebHostKit::applicationBundle();
    if (u.scheme() != QLatin1String("https") || !coursewareUrlAllowed(url) || bundle.isEmpty()) {
        QMetaObject::invokeMethod(this, [this, url] { emit certificateChecked(url, false); }, Qt::QueuedConnection);
        return;
    }
    // A handshake of our own that trusts only the bundle, and whose server
    // certificate must be one of it.
    auto *socket = new QSslSocket(this);
    QSslConfiguration conf = socket->sslConfiguration();
    conf.setCaCertificates(bundle);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket->setSslConfiguration(conf);
    auto answered = std::make_shared<bool>(false);
    auto answer = [this, socket, url, answered](bool pinned) {
        if (*answered)
            return;
        *answered = true;
        qInfo().noquote() << "[courseware] certificate of" << WebHostKit::shortUrl(QUrl(url))
                          << (pinned ? "is the pinned one" : "is not trusted");
        emit certificateChecked(url, pinned);
        socket->abort();
        socket->deleteLater();
    };
    connect(socket, &QSslSocket::encrypted, this, [socket, bundle, answer] {
        answer(bundle.contains(socket->peerCertificate()));
    });
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            [answer](const QList<QSslError> &) { answer(false); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [answer](QAbstractSocket::SocketError) { answer(false); });
    QTimer::singleShot(3000, socket, [answer] { answer(false); });
    socket->connectToHostEncrypted(u.host(), quint16(u.port(443)));
}
