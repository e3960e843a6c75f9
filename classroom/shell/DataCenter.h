#pragma once
// Session values of the lesson that requests and dialogs need. One
// process-wide instance; getters return copies.

#include <QJsonObject>
#include <QObject>
#include <QString>

struct LiveInfo {
    QString text1, text2, text3, text4, text5, text6, text7, text8, text9, text10;
};

struct StreamInfo {
    QString text1, text2, text3, text4, text5;
};

class DataCenter : public QObject {
    Q_OBJECT
public:
    static DataCenter *instance();

    QString token() const { return m_token; }
    void setToken(const QString &v) { m_token = v; }
    QString uid() const { return m_uid; }
    void setUid(const QString &v) { m_uid = v; }
    int planId() const { return m_planId; }
    // Also loads the page-turn count kept for this lesson, under the plan
    // id's text in the room record, the key SingleApp writes it under.
    void setPlanId(int v);
    QString uploadConfigUrl() const { return m_uploadConfigUrl; }
    void setUploadConfigUrl(const QString &v) { m_uploadConfigUrl = v; }
    QString logPath() const { return m_logPath; }
    void setLogPath(const QString &v) { m_logPath = v; }
    QString classEvaluationUrl() const { return m_classEvaluationUrl; }
    void setClassEvaluationUrl(const QString &v) { m_classEvaluationUrl = v; }
    int evaluationOpen() const { return m_evaluationOpen; }
    void setEvaluationOpen(int v) { m_evaluationOpen = v; }
    bool drawAuthorized() const { return m_drawAuthorized; }
    void setDrawAuthorized(bool v) { m_drawAuthorized = v; }
    bool teacherVideoMuted() const { return m_teacherVideoMuted; }
    void setTeacherVideoMuted(bool v) { m_teacherVideoMuted = v; }
    int turnPageCount() const { return m_turnPageCount; }
    void addTurnPageCount() { ++m_turnPageCount; }
    StreamInfo *streamInfo() { return &m_streamInfo; }
    void setCoursewareType(int v) { m_coursewareType = v; }
    // Stores the reply's "data" object.
    void setModuleData(const QJsonObject &reply) { m_moduleData = reply.value("data").toObject(); }
    void setPraiseCount(int v) { m_praiseCount = v; }
    int praiseCount() const { return m_praiseCount; }

    // Read directly.
    int m_bizId = 2;
    QJsonObject m_moduleData;
    LiveInfo m_liveInfo;
    int m_coursewareType = 0;

private:
    DataCenter();
    void loadTurnPageCount();

    StreamInfo m_streamInfo;
    QString m_token;
    QString m_uploadConfigUrl;
    QString m_logPath;
    int m_planId = 0;
    QString m_uid;
    int m_evaluationOpen = 0;
    QString m_classEvaluationUrl;
    int m_turnPageCount = 0;
    QString m_turnPagePlanId;  // the plan id text the count was read for
    bool m_drawAuthorized = false;
    bool m_teacherVideoMuted = false;
    int m_praiseCount = 0;
};
