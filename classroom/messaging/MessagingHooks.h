#pragma once
// The calls the classroom's chat session and notice dispatch make into other
// parts of the classroom (toasts, tracking, the main window, the whiteboard's
// tool bar, the record reports, leaving the room). Each is one replaceable
// function so that the messaging code builds and runs before and apart from
// its neighbours; MessagingHooks.cpp wires the defaults to the real classes
// that exist. Tests replace single entries to observe the calls.

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// What the chat session reads of the live-room record.
struct IrcLessonRecord {
    QString chatLoginId;
    QString chatPassword;
    QString appId;
    QString appKey;
    QString planId;
    QString studentId;
    QString sex;
    QString name;
    QString teacherId;
    QStringList rooms;
};

struct MessagingHooks {
    // Toast kinds of the classroom's toast window.
    enum ToastKind { TipSuccess = 0, TipNormal = 1, TipWarning = 2, TipError = 3, TipImportant = 4 };

    std::function<void(const QString &text, int kind, int ms)> showToast;
    std::function<void(const QString &event, const QString &value, const QString &detail)> trackKeyEvent;
    std::function<IrcLessonRecord()> lessonRecord;
    std::function<QString()> installedVersion;
    std::function<int()> coursewareType;
    std::function<void()> addTurnPageCount;
    std::function<void(bool)> setDrawAuthorized;
    std::function<void(int)> sendRecordStatus;
    std::function<void()> setToolAbleClick;
    std::function<void()> setToolDisabled;
    std::function<void()> showClassEvaluation;
    std::function<void(int)> setPraiseCount;
    std::function<void(bool)> setWriteToCourse;
    std::function<void(const QJsonObject &extra)> leaveRoom;
    // The praise animation: starts one for the name and reports its end to
    // the chat manager's onPraiseFinish(); false when none started.
    std::function<bool(const QString &name, QObject *chatManager)> startPraise;
    // The praise animation's widget and its current frame (null while none).
    std::function<QWidget *()> praiseWidget;
    std::function<QImage()> praiseFrame;

    static MessagingHooks &instance();
    // Puts every entry back to its default.
    static void reset();
};
