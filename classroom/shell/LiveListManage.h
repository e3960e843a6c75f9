#pragma once
// The enter-room module: sends the enter-room request at start-up and tells
// the main window and the application object whether the room was entered.

#include "IPresenter.h"

#include <QMetaType>
#include <QString>

class LiveListData;

struct LiveListStruct {
    int id = 0;
    QString name;
    QString startTime;
    QString endTime;
    QString reserved;     // filled by nothing
    QString enterRoomUrl;
    int bizId = 0;
};
Q_DECLARE_METATYPE(LiveListStruct)

class LiveListManage : public IPresenter {
    Q_OBJECT
public:
    static LiveListManage *instance();

    // `config` is the enter-room request built from the start parameter;
    // the request is sent even when its "enterRoomUrl" is empty.
    bool create(const QJsonObject &config, QWidget *parent) override;
    bool start() override { return true; }
    bool stop() override { return true; }
    bool installTranslations() override;

    LiveListData *data() const { return m_data; }

signals:
    void downLoadWare();
    void enterRoomResult(bool state, const QString &msg);

public slots:
    void getData(QString planListUrl);
    void enterRoom(LiveListStruct data);

private:
    explicit LiveListManage(QObject *parent = nullptr);

    LiveListData *m_data;
};
