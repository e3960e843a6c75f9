#pragma once
// The learning centre's records: one lesson card, the page record of a card
// answer and one day's lesson count.

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>

namespace replay {

struct TeacherEntry {
    QString imgUrl;
    int type = 0;
    QString content;  // the name
};

struct CourseCardInfo {
    // 1 lesson, 0 filler for a day without lessons, 2 blank filler
    int kind = 1;
    QString bgImg;
    QDate date;
    QString day;
    QString startTime, endTime;
    int dateFlag = 0;     // position within its day's run of cards, from 1
    qint64 stime = 0, etime = 0;
    int showFlag = 0;
    int buttonState = 0;  // 1 none, 2 live ("进入教室"), 3 playback ("查看回放")
    QString tips, tips1;
    QString buttonText;
    QString getInfoUrl;
    QString chapterListUrl;
    int liveState = 0;
    int type = 0;
    int rstatus = 0;
    int isGray = 0;
    QString planId = QStringLiteral("0");
    int commodity_type = 0;
    int course_type = 0;
    bool answered_survey = false;
    int course_status = 0;
    int show_comment = 0;
    int course_id = 0;
    QString planName, iconText, courseName;
    QList<TeacherEntry> teachers;
};

struct CouListPar {
    QString startDay;
    QString endDay;
    int position = 0;
};

struct DayLessonCount {
    QDate date;
    int count = 0;
    int reserved = 0;
};

// Carried by request signals no window sends.
struct FilterType {
    int value = 0;
};
struct CourseToChapterPar {
    QString planId;
};

}  // namespace replay

Q_DECLARE_METATYPE(replay::FilterType)
Q_DECLARE_METATYPE(replay::CourseToChapterPar)
