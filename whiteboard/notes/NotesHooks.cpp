#include "NotesHooks.h"

#include "SingleApp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

void absent(const char *call)
{
    static QMutex mutex;
    static QSet<QByteArray> said;
    QMutexLocker lock(&mutex);
    if (said.contains(call))
        return;
    said.insert(call);
    qInfo().noquote() << "[seam] notes:" << call << "has no receiver in this build";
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
