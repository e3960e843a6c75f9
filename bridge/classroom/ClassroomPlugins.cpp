#include "ClassroomPlugins.h"

#include "CoursewareMediaStatePlugin.h"
#include "EvaluationExPlugin.h"
#include "LiveCloudCoursewarePlugin.h"
#include "TeachingCoursewarePlugin.h"
#include "ToastPlugin.h"
#include "VkPluginManager.h"
#include "WebviewPlugin.h"

void registerClassroomPlugins()
{
    using M = VkPluginManager;
    M::registerImplementation(QStringLiteral("teachingcoursewareplugin"), [] { return static_cast<VkPlugin *>(TeachingCoursewarePlugin::instance()); });
    M::registerImplementation(QStringLiteral("livecloudcoursewareplugin"), [] { return static_cast<VkPlugin *>(LiveCloudCoursewarePlugin::instance()); });
    M::registerImplementation(QStringLiteral("toastplugin"), [] { return static_cast<VkPlugin *>(ToastPlugin::instance()); });
    M::registerImplementation(QStringLiteral("webviewplugin"), [] { return static_cast<VkPlugin *>(WebviewPlugin::instance()); });
    M::registerImplementation(QStringLiteral("coursewaremediastateplugin"), [] { return static_cast<VkPlugin *>(CoursewareMediaStatePlugin::instance()); });
    M::registerImplementation(QStringLiteral("classevaluationplugin"), [] { return static_cast<VkPlugin *>(EvaluationExPlugin::instance()); });
}
