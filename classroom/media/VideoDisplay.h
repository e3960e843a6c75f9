#pragma once
// One video tile: hosts a VideoQuickWidget and passes 24-bit RGB pictures to it.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "VideoQuickWidget.h"

class VideoDisplay : public QWidget {
    Q_OBJECT
public:
    explicit VideoDisplay(QWidget *parent = nullptr);

    // Replaces the hosted quick widget with a new one of w x h.
    void setVideoSize(int w, int h);
    VideoQuickWidget *quickWidget() const { return m_quick; }
    int videoWidth() const { return m_width; }
    int videoHeight() const { return m_height; }
    // The last picture passed on (a null image before any).
    QImage lastImage() const { return m_last; }

public slots:
    // Only RGB888 pictures are shown; others are ignored.
    void imageAvailable(QImage grabImage);

private:
    QPointer<VideoQuickWidget> m_quick;
    QWidget *m_ctrlWidget = nullptr;
    QImage m_last;
    int m_width = 0;
    int m_height = 0;
};
