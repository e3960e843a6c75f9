#include "JsContext.h"

JsContext::JsContext(JsContextCallback *callback, QObject *parent) : QObject(parent), m_callback(callback) {}

void JsContext::invoke(QByteArray msg)
{
    if (m_callback)
        m_callback->messageCallback(msg);
}
