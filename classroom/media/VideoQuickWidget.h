#pragma once
// A quick widget showing a video page ("qrc:/res/HeadVideoPage.qml" unless
// the program names its own); each picture goes to the page's item named
// "video".

#include "VideoImageItem.h"

#include <QImage>
#include <QPointer>
#include <QQuickWidget>


class VideoQuickWidget : public QQuickWidget {
    Q_OBJECT
public:
    explicit VideoQuickWidget(QWidget *parent = nullptr,
                              const QUrl &scene = QUrl(QStringLiteral("qrc:/res/HeadVideoPage.qml")));

    void showImage(const QImage &image);
    VideoImageItem *videoItem() const { return m_item; }

public slots:
    void onDelay();
    // For scenes that report their picture item themselves: a "QQuickItem *"
    // in the variant; kept only when it is a VideoImageItem.
    void onItemCompleted(QVariant *obj);

private:
    QPointer<VideoImageItem> m_item;
};
