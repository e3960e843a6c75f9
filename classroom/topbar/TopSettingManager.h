#pragma once
// Process-wide controller of the classroom's top bar: builds the bar inside
// the main window, passes its requests on and sends the leave-room request.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TopSettingWidget;

class TopSettingManager : public QObject {
    Q_OBJECT
public:
    static TopSettingManager *instance();

    void create(QWidget *parent);
    void close();
    void setEyeSwitchOn(bool on);
    void outRoomRequest();
    TopSettingWidget *widget() const;

    // {"planId": the plan id as a number, 0 when it is not one}.
    static QJsonObject outRoomBody();

signals:
    void closeSignal();
    void logToUpload(QString logCat, QJsonObject logData);
    void sigRefresh();

public slots:
    void onGetModuleDataResult(bool stat, QJsonValue jsonValue, QString errMsg);
    void onSendLog(QString logType);

private:
    TopSettingManager() = default;
    QPointer<TopSettingWidget> m_widget;
};
