#include "VkJSResponse.h"

#include <QJsonDocument>

VkJSResponse::VkJSResponse(QObject *parent) : QObject(parent) {}

QString VkJSResponse::getCallbackId() const { return m_callbackId; }
void VkJSResponse::setCallbackId(QString callbackId) { m_callbackId = std::move(callbackId); }
void VkJSResponse::setData(QJsonObject data) { m_data = std::move(data); }
QJsonObject VkJSResponse::getData() const { return m_data; }
int VkJSResponse::getStatus() const { return m_status; }
void VkJSResponse::setStatus(int status) { m_status = status; }
int VkJSResponse::getComplete() const { return m_complete; }
void VkJSResponse::setComplete(int complete) { m_complete = complete; }
QString VkJSResponse::getErrorMessage() const { return m_errorMessage; }
void VkJSResponse::setErrorMessage(QString errorMessage) { m_errorMessage = std::move(errorMessage); }

QString VkJSResponse::toString() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("callbackId"), m_callbackId);
    obj.insert(QStringLiteral("status"), m_status);
    obj.insert(QStringLiteral("complete"), m_complete);
    obj.insert(QStringLiteral("errorMessage"), m_errorMessage);
    obj.insert(QStringLiteral("data"), m_data);
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}
