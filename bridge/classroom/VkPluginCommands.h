#pragma once
// The classroom's own one-shot commands beside "common.closeWindow".

#include "VkPluginBase.h"

class VkPluginGetVersion : public VkPluginBase
{
    Q_OBJECT
public:
    static const char *const kClassroomVersion;
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class VkPluginOpenCourseWare : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};
