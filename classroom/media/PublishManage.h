#pragma once
// Owner of the classroom's local media objects. This part: the head video
// widget and its relays (teacher pictures in, microphone switch and level
// out). The captures, mix sources and dialogs are reached through MediaHooks.

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class HeadVideoWidget;
class QWidget;

class PublishManage : public QObject {
    Q_OBJECT
public:
    static PublishManage *instance();

    // Fixes the host to 320 x 240, creates the head video widget in it and
    // wires it; once.
    HeadVideoWidget *createHeadVideoWidget(QWidget *host);
    HeadVideoWidget *getHeadVideoWidget() const { return m_headVideo; }
    // The teacher left: the closed picture, the default page and board picture.
    void showDefaultViews();
    void setMicMuted(bool muted);

signals:
    void audioVolumeChanged(uint value, uint max);
    void imageAvailableShow(QImage image);
    void logToUpload(QString logCat, QJsonObject data);
    void otherImageAvailabelShow(QImage image);
    void otherPptAvailabelShow(QImage image);
    void contentImageAvailable(int source, QImage image);
    void enableMic(bool enable);
    void micStatusError(bool isError);

public slots:
    void onSendLog(QString logType);
    void onOtherImageAvailableShow(int uid, QImage image);

private:
    PublishManage() = default;

    QPointer<HeadVideoWidget> m_headVideo;
};
