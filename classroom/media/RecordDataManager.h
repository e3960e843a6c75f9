#pragma once
// Asks the lesson service to record this student's audio and video, and keeps
// the record id ("sid") the start reply names; the leave message carries it.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

class RecordDataManager : public QObject {
    Q_OBJECT
public:
    static RecordDataManager *instance();

    // 1: start report to "startSingleRecord"; anything else: stop report
    // (with the kept sid) to "stopSingleRecord".
    void sendRecordStatus(int status);
    // Posts body (indented JSON) to url. Only a start report's reply may set
    // the record id. Refused (logged without the body) for an empty url or
    // one that is not a secure service address.
    void upLoadData(const QString &url, const QJsonObject &body, const QString &tag);
    QString getSid() const { return m_sid; }

    // The report body without "sid".
    static QJsonObject reportBody();

    static constexpr const char *kStartTag = "rtcStartUpLoadData";
    static constexpr const char *kStopTag = "rtcEndUpLoadData";

public slots:
    void onUpLoadDataResult(bool stat, QJsonValue jsonValue, QString errMsg);

private:
    RecordDataManager() = default;
    QString m_lastTag;
    QString m_sid;
};
