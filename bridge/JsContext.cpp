#include "JsContext.h"

#include "VkJSUtils.h"

#include <QDebug>

JsContext::JsContext(JsContextCallback *callback, QObject *parent) : QObject(parent), m_callback(callback) {}

void JsContext::invoke(QByteArray msg)
{
    qDebug().noquote() << "JsContext::invoke msg:>>>>>>>>>>>" << VkJSUtils::describeMessage(msg);
    if (m_callback)
        m_callback->messageCallback(msg);
}

void JsContext::reviveMesFromWebUi(QString msg)
{
    emit sentmessgToQml(msg);
}
