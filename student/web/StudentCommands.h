#pragma once
// The student program's page commands besides "common.closeWindow" (the
// bridge core's). Each emits its registry signal and then answers through
// VkPluginBase::exec, except EnterRoomPlugin, which never answers and lives
// until the program ends.

#include "VkPluginBase.h"

class VkPluginMaxWindow : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class VkPluginMinWindow : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

// Answers {"data":<[version] ver of config.ini>} as a JSON text.
class VkPluginGetVersion : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class VkPluginOpenDeviceMonitor : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class VkPluginCheckUpdate : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class VkPluginAboutAs : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class VkPluginUploadLog : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

// Emits vk_sig_windowMove only when "data" has both "x" and "y".
class VkPluginWindowMove : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};

class EnterRoomPlugin : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};
