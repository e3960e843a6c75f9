#pragma once
// Where bridge pages may come from, read from the settings (group "bridge"):
// "serviceOrigins" (the service's pages), "teachingOrigins" (teaching
// courseware sites) and "coursewareOrigins" (live cloud courseware hosts),
// each a list of "scheme://host[:port]" (an INI list or one text with
// commas). The program's own pages folder is always allowed.

#include "VkOriginAllowList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct VkBridgeConfig
{
    QStringList serviceOrigins;
    QStringList teachingOrigins;
    QStringList coursewareOrigins;

    // The program passes its settings reader (group, key) -> value.
    using SettingReader = std::function<QVariant(const QString &group, const QString &key)>;
    static VkBridgeConfig fromSettings(const SettingReader &read);
    // <application folder>/pages
    static QString pagesFolder();

    // Every configured origin plus the pages folder.
    VkOriginAllowList allowList() const;

    // Script that hands the origin lists to the page-side bridge script; a
    // view injects it at document creation, before the bridge script.
    QString pageConfigScript() const;
};
