#include "MessagingHooks.h"

#include "Context.h"
#include "ControllableToast.h"
#include "DataCenter.h"
#include "EventTrail.h"
#include "InClassEvalDialog.h"
#include "PraiseAnimation.h"
#include "RecordDataManager.h"
#include "SingleApp.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

MessagingHooks defaults()
{
    MessagingHooks h;
    h.showToast = [](const QString &text, int kind, int ms) {
        ControllableToast::showToast(text, ControllableToast::TIP_TYPE(kind), ms);
    };
    h.trackKeyEvent = [](const QString &event, const QString &value, const QString &detail) {
        track::pushKeyEvent(1, event, value, detail);
    };
    h.lessonRecord = [] {
        const ContextRecord &c = Context::instance()->data();
        IrcLessonRecord r;
        r.chatLoginId = c.psId;
        r.chatPassword = c.psPwd;
        r.appId = c.appId;
        r.appKey = c.appKey;
        r.planId = c.planId;
        r.studentId = c.studentId;
        r.sex = c.sex;
        r.name = c.name;
        r.teacherId = c.teacherId;
        r.rooms = c.ircRooms;
        return r;
    };
    h.installedVersion = [] { return Utils::readConfigIni(QStringLiteral("version"), QStringLiteral("ver")).toString(); };
    h.coursewareType = [] { return DataCenter::instance()->m_coursewareType; };
    h.addTurnPageCount = [] { DataCenter::instance()->addTurnPageCount(); };
    h.setDrawAuthorized = [](bool on) { DataCenter::instance()->setDrawAuthorized(on); };
    h.leaveRoom = [](const QJsonObject &extra) {
        if (auto *app = qobject_cast<SingleApp *>(QCoreApplication::instance()))
            app->leaveRoom(extra);
    };
    // Owned by modules that come with their own parts of the classroom (the
    // whiteboard's tool bar, the main window's
    // reactions): they install their entries when they start.
    h.sendRecordStatus = [](int status) { RecordDataManager::instance()->sendRecordStatus(status); };
    h.setToolAbleClick = [] {};
    h.setToolDisabled = [] {};
    // The main window installs its own entry, which centres the dialog over
    // itself; without a window the dialog runs on its own.
    h.showClassEvaluation = [] {
        if (DataCenter::instance()->evaluationOpen() != 0)
            InClassEvalDialog::runOver(nullptr);
    };
    h.setPraiseCount = [](int) {};
    h.setWriteToCourse = [](bool) {};
    h.startPraise = [](const QString &name, QObject *chatManager) {
        return PraiseAnimation::start(name, chatManager);
    };
    h.praiseWidget = []() -> QWidget * { return PraiseAnimation::widget(); };
    h.praiseFrame = [] { return PraiseAnimation::frame(); };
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
