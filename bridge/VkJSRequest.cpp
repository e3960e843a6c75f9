#include "VkJSRequest.h"

VkJSRequest::VkJSRequest(QObject *parent) : QObject(parent) {}

QString VkJSRequest::getCallbackId() const { return m_callbackId; }
void VkJSRequest::setCallbackId(QString callbackId) { m_callbackId = std::move(callbackId); }
QString VkJSRequest::getPlugin() const { return m_plugin; }
void VkJSRequest::setPlugin(QString plugin) { m_plugin = std::move(plugin); }
QString VkJSRequest::getSdkVersion() const { return m_sdkVersion; }
void VkJSRequest::setSdkVersion(QString sdkVersion) { m_sdkVersion = std::move(sdkVersion); }
QJsonObject VkJSRequest::getData() const { return m_data; }
void VkJSRequest::setData(QJsonObject data) { m_data = std::move(data); }
