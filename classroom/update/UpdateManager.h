#pragma once
// The classroom's own updater: takes the version service's answer and, for a
// newer version only, runs the update dialog. Nothing in a lesson creates it
// (an update would end the lesson).

#include <QJsonValue>
#include <QObject>
#include <QString>

class UpdateManager : public QObject {
    Q_OBJECT
public:
    explicit UpdateManager(QObject *parent = nullptr);

    static constexpr char kVersionPath[] = "/clientversion/Version/getCurrentVersion";

    bool parseVersionReply(const QJsonValue &value);
    // The version request: body "client_type=1", time-out 6000 ms, answered
    // by onSoftwareUpdateResult.
    void requestVersion();
    // https://<update host of the environment>; tests set another.
    static QString serviceOrigin();
    static void setServiceOrigin(const QString &origin);

    int status = 0;
    QString versionName;
    QString note;
    QString downloadUrl;
    QString stampedUrl;
    bool fastUpdate = true;

public slots:
    void onSoftwareUpdateResult(bool result, const QJsonValue &value, const QString &err);
};
