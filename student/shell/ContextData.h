#pragma once
// The student program's configuration record: the service addresses of the
// server configuration plus the session values other components fill later.

#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ContextData {
    QString accessToken;
    QString loginRequestUrl;
    QString lessonCountUrl, lessonDateUrl, classCardUrl;
    QString replayEnterUrl;
    QString enterRoomUrl;
    QString oltoken;
    QString loginUrl;
    QString useragreementUrl;
    QString privacyagreementUrl;
    QString coursewareUrl;
    QString courseInfoUrl;
    QString startSingleVideoUrl, endSingleVideoUrl;
    QString startMuxVideoUrl, endMuxVideoUrl, startCourseUrl, endCourseUrl, saveNoteImageUrl,
        saveNoteImageNumUrl, getCoursewareUrl, getCourseStateUrl, saveMaidianUrl, pauseOrContinueUrl;
    QString audioPlayerUrl, videoPlayerUrl;
    QString getUploadConfigUrl;
    QString evaluationUrl;
    QString getOlMaidianUrl;
    QJsonArray urlArray;
    QString getDeviceScore;
    QString classCodeUrl;
    QString lockTimeUrl;
    QString stuId, realName, sex, name, nickName;
    int gradeId = 0;
    QString avatarPath, displayName, teacherId, replayFolder;
    QString planId, planName;
    int replaySize = 0;
    QString psId, psPwd, appId, appKey;
    QString host;
    QString logFileName;
    bool dpiEnabled = false;
    bool playRestore = false;
    QStringList playerUrls;
    QList<QPair<qint64, qint64>> videoSegments;  // start and end, ms
    QString token;
    QString uid;
    int userId = 0;
};
