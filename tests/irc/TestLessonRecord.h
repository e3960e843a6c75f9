#pragma once
// The live-room record the classroom's chat tests log in with: plan 1001,
// student 5678 ("Lily"), teacher 77, one room.

#include "MessagingHooks.h"

inline IrcLessonRecord testLessonRecord(const QString &password, const QString &room)
{
    IrcLessonRecord r;
    r.chatLoginId = "acct9";
    r.chatPassword = password;
    r.appId = "app7";
    r.appKey = "secret-app-key";
    r.planId = "1001";
    r.studentId = "5678";
    r.sex = "1";
    r.name = "Lily";
    r.teacherId = "77";
    r.rooms = QStringList{room};
    return r;
}
