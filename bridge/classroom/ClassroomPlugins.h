#pragma once
// Installs the classroom's courseware plug-ins in the bridge's plug-in
// registry (by the class names vkplugin.json's "path" entries end in).

void registerClassroomPlugins();
