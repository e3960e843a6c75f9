#pragma once
// The 320 x 240 head video tile: the teacher's video with the own camera as a
// 120 x 90 inset, the camera and microphone switches and the microphone level.

#include "RgbFrame.h"

#include <QHori.h>

#include <QImage>
#include <QPainter>

class QCheckBox;
class QLabel;
class VideoDisplay;

class HeadVideoWidget : public QHoriWidget {
    Q_OBJECT
public:
    explicit HeadVideoWidget(QWidget *parent = nullptr);
    ~HeadVideoWidget() override;

    void setCameraOn(bool on);
    // Sets the box, then runs its click handler as a click that switches on.
    void setCameraChecked(bool checked);
    void setMicChecked(bool checked);
    void showTeacherClosed();
    // The 480 x 360 picture for the publish path.
    QImage composePublishFrame();

    bool cameraOn() const { return m_cameraOn; }
    QImage currentOwnPicture() const { return m_ownPicture; }
    VideoDisplay *teacherTile() const { return m_teacher; }
    VideoDisplay *selfTile() const { return m_self; }
    QCheckBox *cameraBox() const { return m_checkBoxCamera; }
    QCheckBox *micBox() const { return m_checkBoxMic; }
    QImage closedCameraPicture() const { return m_closeCamera; }
    QImage closedCameraPublishPicture() const { return m_closeCameraPublish; }
    QImage teacherClosedPicture() const { return m_teacherCloseCamera; }
    // The level bucket 0..5 of a level call.
    static int micLevel(uint value, uint max);

signals:
    void sendLog(QString logType);
    void enableMic(bool enable);

public slots:
    void onShowCameraData(RgbFrame frame, int uid);
    void onOtherImageAvailable(QImage image);
    void imageAvailable(QImage image);
    void on_checkBoxCamera_clicked(bool checked);
    void on_checkBoxMic_clicked(bool checked);
    void audioVolumeChanged(uint value, uint max);
    void onMicStatusError(bool isError);

private:
    void showOwn(const QImage &picture);
    void setMicPictures(const QString &unchecked, const QString &checked);
    void pressThrowAway(const QString &name);
    void afterStart();

    VideoDisplay *m_teacher = nullptr;
    VideoDisplay *m_self = nullptr;
    QCheckBox *m_checkBoxCamera = nullptr;
    QCheckBox *m_checkBoxMic = nullptr;
    QLabel *m_shadow = nullptr;
    QImage m_closeCamera;
    QImage m_closeCameraPublish;
    QImage m_teacherCloseCamera;
    QImage m_ownPicture;
    QImage m_canvas;
    QPainter m_painter;
    bool m_cameraOn = false;
    bool m_micError = false;
};
