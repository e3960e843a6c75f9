#include "WebEngineviewQML.h"

#include "JsContextEX.h"
#include "VkBridge.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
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
    : QObject(parent), m_context(new JsContextEX(this)), m_timer(new QTimer)
{
    makeBridge();
    m_timer->setInterval(kPollMs);
    connect(m_timer.get(), &QTimer::timeout, this, &WebEngineviewQML::slotMsgTimer);
    m_timer->start();
}

WebEngineviewQML::~WebEngineviewQML() = default;

void WebEngineviewQML::makeBridge()
{
    m_bridge = new VkBridge(this);
    connect(m_bridge, &VkBridge::sigResponse, this, &WebEngineviewQML::sendMessageToJs);
}

void WebEngineviewQML::setPageUrl(const QUrl &url)
{
    const QUrl page = url.adjusted(QUrl::RemoveFragment);
    if (page == m_bridge->pageUrl())
        return;
    if (!m_bridge->pageUrl().isEmpty()) {
        delete m_bridge;
        makeBridge();
    }
    m_bridge->setPageUrl(page);
}

void WebEngineviewQML::slotMsgTimer()
{
    const QByteArray msg = m_context->getDueueMsg();
    if (msg.isEmpty())
        return;
    qDebug().noquote() << "++++" << VkJSUtils::describeMessage(msg);
    m_bridge->handlePageMessage(msg);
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
