#pragma once
// The behaviour-log collector's client: three process-wide instances (front
// end, user, system), each writing the records handed to it as JSON lines into
// its own file of the log folder. Nothing is uploaded from this system; the
// first record of each instance says so in the program log.

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

class CBehaviorLog {
public:
    static CBehaviorLog *frontEndInstance();
    static CBehaviorLog *userInstance();
    static CBehaviorLog *systemInstance();

    void enableDebug(bool on);
    // keys: app id -> app key; fields: the record fields kept first; logDir:
    // where the instance's file goes; url: the collection address. False for
    // an empty folder or a folder that cannot be made.
    bool init(const QMap<QString, QString> &keys, const QStringList &fields, const QString &logDir, const QUrl &url);
    // Appends the record (with "appid" filled from the keys when missing) to
    // the instance's file. False before init or when the file cannot be written.
    bool sendLog(const QJsonObject &record);

    QString filePath() const;

private:
    explicit CBehaviorLog(const char *name) : m_name(name) {}

    const char *m_name;
    mutable QMutex m_mutex;
    bool m_debug = false;
    bool m_ready = false;
    bool m_saidLocal = false;
    QString m_file;
    QString m_appId;
    QStringList m_fields;
    QUrl m_url;
};
