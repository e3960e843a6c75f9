#pragma once
// Keeps a live cloud courseware page (slides, documents) in step: its load,
// page, height and slide reports become signals; the view model's commands
// become "liveCloudCourseware" events, held until the page has loaded.

#include "VkPlugin.h"

class LiveCloudCoursewarePlugin : public VkPlugin
{
    Q_OBJECT
public:
    static LiveCloudCoursewarePlugin *instance();
    explicit LiveCloudCoursewarePlugin(QObject *parent = nullptr);

    QString exec(VkJSRequest *request, VkCallbackContext *context) override;

    QString lastPushedType() const { return m_lastType; }
    int slideCount() const { return m_slideCount; }
    int currentIndex() const { return m_currentIndex; }
    int pageHeight() const { return m_pageHeight; }

signals:
    void emitMainCourseLoad();
    void emitPageChanged(int index);
    void emitMainCourseInfo(int count);
    void emitMainCourseHieght(int height);
    void emitChangeCourseIndex(int index);

public slots:
    void slotCoursewareMessage(QString type, QJsonObject obj);

private:
    QString m_lastType;
    int m_slideCount = 0;
    int m_currentIndex = 0;
    int m_pageHeight = 0;
};
