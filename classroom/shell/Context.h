#pragma once
// The live-room record of the lesson: identity of student, teacher and
// course, chat and media credentials. One process-wide instance.

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

struct ContextRecord {
    // Chat login: installation defaults (config.ini [chat]) until the
    // enter-room reply replaces them.
    QString psId;
    QString psPwd;
    QString appId;
    QString appKey;
    qint64 serverTime = 0;      // seconds, reply "nowTime"
    QString title;
    QString subjectIds;
    QString subjectName;
    QString gradeIds;
    QString gradeName;
    QString planId;
    QString courseName;
    QString token;
    QString studentId;
    QString sex;
    QString nickName;
    QString userName;
    QString avatar;
    QString version;
    QString englishName;
    QString name;
    QString stuIrcId;
    int mode = 0;
    int type = 0;
    int type2 = 0;
    QString teacherId;
    QString teacherName;
    qint64 stime = 0;
    QStringList ircRooms;
    QString scribbleText1;
    QString scribbleText2;
    QString headToken;          // the student's media token
    int teacherUid = 0;
    int virtualTeacherUid = 0;
    // Reply "data" "urls" "generatePlaybackUrl": where a lesson's playback
    // record is generated.
    QString generatePlaybackUrl;
};

class Context : public QObject {
    Q_OBJECT
public:
    static Context *instance();

    ContextRecord &data() { return m_record; }

    void setCrashInfoState(int state) { m_crashInfoState = state; }
    int crashInfoState() const { return m_crashInfoState; }

    // Reads the four chat defaults from the installation's config.ini,
    // group "chat", keys "psId", "psPwd", "appId", "appKey".
    void loadChatDefaults();

    // Kept for other programs; the classroom leaves it empty.
    QHash<QString, QJsonValue> &store() { return m_store; }

private:
    Context();

    ContextRecord m_record;
    QHash<QString, QJsonValue> m_store;
    int m_crashInfoState = 0;   // 0 not passed, 1 passed, 2 postponed
};
