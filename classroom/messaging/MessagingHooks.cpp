#include "MessagingHooks.h"

#include <QDebug>

namespace {

MessagingHooks defaults()
{
    MessagingHooks h;
    h.showToast = [](const QString &text, int kind, int ms) {
        qInfo().noquote() << "[KX] toast" << kind << ms << text;
    };
    h.trackKeyEvent = [](const QString &event, const QString &value, const QString &detail) {
        qInfo().noquote() << "[KX] key event" << event << int(value.isEmpty() ? -1 : value.at(0).unicode()) << detail;
    };
    h.lessonRecord = [] { return IrcLessonRecord(); };
    h.installedVersion = [] { return QString(); };
    h.coursewareType = [] { return 0; };
    h.addTurnPageCount = [] {};
    h.setDrawAuthorized = [](bool) {};
    h.sendRecordStatus = [](int status) { qInfo() << "[KX] record status report" << status << "(no record reports here)"; };
    h.setToolAbleClick = [] {};
    h.setToolDisabled = [] {};
    h.showClassEvaluation = [] {};
    h.setPraiseCount = [](int) {};
    h.setWriteToCourse = [](bool) {};
    h.leaveRoom = [](const QJsonObject &) { qInfo() << "[KX] leave room requested (no classroom application)"; };
    return h;
}

}  // namespace

MessagingHooks &MessagingHooks::instance()
{
    static MessagingHooks hooks = defaults();
    return hooks;
}

void MessagingHooks::reset()
{
    instance() = defaults();
}
