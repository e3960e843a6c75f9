#pragma once
// Media state inside the courseware: the teacher's media messages become
// "mediaStateChanged" events once the page reports "windowOnLoaded", or at
// the latest 5 s after the courseware address changed.

#include "VkPlugin.h"

#include <QList>

class CoursewareMediaStatePlugin : public VkPlugin
{
    Q_OBJECT
public:
    static constexpr int kAutoLoadDelayMs = 5000;

    static CoursewareMediaStatePlugin *instance();
    explicit CoursewareMediaStatePlugin(QObject *parent = nullptr);

    QString exec(VkJSRequest *request, VkCallbackContext *context) override;

    bool isPageLoaded() const { return m_pageLoaded; }
    int heldCount() const { return m_held.size(); }

    // A new courseware address: not loaded again, held messages dropped, and
    // loaded anyway after kAutoLoadDelayMs.
    void resetWindowOnLoaded();

signals:
    void sigMediaTransferMessage(QJsonObject obj);
    void sigMediaWindowOnLoaded();

public slots:
    void slotMediaTransferMessage(QJsonObject object);

private:
    void push(const QJsonObject &notice);

    bool m_pageLoaded = false;
    QList<QJsonObject> m_held;
};
