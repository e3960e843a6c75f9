// The three small plug-ins: evaluation page, toast, web view ready.

#include "EvaluationExPlugin.h"
#include "ToastPlugin.h"
#include "WebviewPlugin.h"

#include "VkJSRequest.h"
#include "VkJSUtils.h"

#include <QDebug>

EvaluationExPlugin *EvaluationExPlugin::instance()
{
    return sharedPlugin<EvaluationExPlugin>();
}

EvaluationExPlugin::EvaluationExPlugin(QObject *parent) : VkPlugin(parent) {}

QString EvaluationExPlugin::exec(VkJSRequest *request, VkCallbackContext *)
{
    const QJsonObject payload = request ? request->getData() : QJsonObject();
    qDebug().noquote() << "[KX] EvaluationExPlugin::exec" << VkJSUtils::maskedJson(payload);
    emit sigCloseEvaltuationDlg();
    return QString();
}

ToastPlugin *ToastPlugin::instance()
{
    return sharedPlugin<ToastPlugin>();
}

ToastPlugin::ToastPlugin(QObject *parent) : VkPlugin(parent) {}

QString ToastPlugin::exec(VkJSRequest *request, VkCallbackContext *context)
{
    qDebug() << "[ToastPlugin][exec]";
    const QString action = request ? request->getData().value(QStringLiteral("action")).toString() : QString();
    qDebug() << "action " << action;
    QJsonObject data;
    if (action == QLatin1String("getVersion")) {
        data.insert(QStringLiteral("version"), QStringLiteral("2.0.2"));
    } else {
        data.insert(QStringLiteral("title"), QStringLiteral("弹出成功"));
    }
    data.insert(QStringLiteral("message"), QStringLiteral("ojbk"));
    if (!context)
        return QString();
    return context->sendSuccess(data);
}

WebviewPlugin *WebviewPlugin::instance()
{
    return sharedPlugin<WebviewPlugin>();
}

WebviewPlugin::WebviewPlugin(QObject *parent) : VkPlugin(parent) {}

QString WebviewPlugin::exec(VkJSRequest *request, VkCallbackContext *)
{
    const QString status = request ? request->getData().value(QStringLiteral("status")).toString() : QString();
    qDebug() << "[WebviewPlugin][exec] status" << status;
    emit sigWebViewReady(status);
    return QString();
}
