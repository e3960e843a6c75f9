#include "VkPluginCommands.h"

#include "HybirdPluginManager.h"

#include <QJsonDocument>

const char *const VkPluginGetVersion::kClassroomVersion = "1.6.7.0";

void VkPluginGetVersion::exec(QJsonObject message)
{
    const QJsonObject reply{{QStringLiteral("data"), QString::fromLatin1(kClassroomVersion)}};
    m_data = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    VkPluginBase::exec(std::move(message));
}

void VkPluginOpenCourseWare::exec(QJsonObject message)
{
    const QJsonObject data = message.value(QStringLiteral("data")).toObject();
    TeaCloudCourseInfo info;
    info.url = data.value(QStringLiteral("url")).toString();
    info.name = data.value(QStringLiteral("name")).toString();
    info.type = data.value(QStringLiteral("type")).toInt();
    info.id = data.value(QStringLiteral("id")).toInt();
    info.courseware_id = data.value(QStringLiteral("courseware_id")).toString();
    emit HybirdPluginManager::instance()->vk_sig_openCourseWare(info);
    VkPluginBase::exec(std::move(message));
}
