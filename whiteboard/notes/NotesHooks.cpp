#include "NotesHooks.h"

#include "SeamLog.h"
#include "SingleApp.h"

#include <QCoreApplication>

namespace {

void absent(const char *call)
{
    seam::absentOnce("notes", call);
}

NotesHooks defaults()
{
    NotesHooks h;
    // The tool bar comes with its own part of the classroom.
    h.selectPenTool = [] { absent("selectPenTool"); };
    h.serviceHost = [] {
        auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance());
        return app ? app->host() : QString();
    };
    return h;
}

}  // namespace

NotesHooks &NotesHooks::instance()
{
    static NotesHooks hooks = defaults();
    return hooks;
}

void NotesHooks::reset()
{
    instance() = defaults();
}
