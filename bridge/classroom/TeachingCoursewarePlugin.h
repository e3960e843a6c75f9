#pragma once
// Keeps a teaching-courseware page in step: its requests become signals for
// the courseware view model, the view model's commands become
// "teachingCourseware" events, held until the page reports it has loaded.

#include "VkPlugin.h"

#include <QJsonArray>
#include <QJsonObject>

class TeachingCoursewarePlugin : public VkPlugin
{
    Q_OBJECT
public:
    static TeachingCoursewarePlugin *instance();
    explicit TeachingCoursewarePlugin(QObject *parent = nullptr);

    QString exec(VkJSRequest *request, VkCallbackContext *context) override;
    // Forgets the last "windowOnLoaded" text so the same one is taken again.
    void reset() override;

signals:
    void sendCurrentPageData(QJsonObject data, QString type);
    void emitLoadWebRes(QJsonObject data);
    void emitMainCourseInfo(QJsonArray _array);
    void emitTestCourseInfo(QJsonArray _array);
    void emitPageChange(QJsonObject data);
    void emitScrollMsg(QJsonObject data);
    void emitPageTabChanged(QJsonObject data);
    void emitTransferMessageSend(QJsonObject data);
    void sigIrcMSGPageTurning(QString msg);

public slots:
    void slotCoursewareMessage(QString type, QJsonObject msg);

private:
    void onWindowLoaded(QJsonObject payload);
};
