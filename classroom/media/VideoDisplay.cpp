#include "VideoDisplay.h"

#include "VideoQuickWidget.h"

#include <QHBoxLayout>
#include <QSpacerItem>

VideoDisplay::VideoDisplay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VideoDisplay"));
    resize(447, 322);
    setWindowTitle(QStringLiteral("Form"));
    m_ctrlWidget = new QWidget(this);
    m_ctrlWidget->setObjectName(QStringLiteral("ctrlWidget"));
    m_ctrlWidget->setGeometry(40, 180, 341, 33);
    m_ctrlWidget->setStyleSheet(QString::fromUtf8(
        "font: 9pt \"微软雅黑\";\nbackground-color: rgba(0, 0, 0, 150);\ncolor: rgba(255, 255, 255, 255);"));
    auto *layout = new QHBoxLayout(m_ctrlWidget);
    layout->setObjectName(QStringLiteral("horizontalLayout_3"));
    layout->setSpacing(12);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ctrlWidget->hide();
}

void VideoDisplay::setVideoSize(int w, int h)
{
    if (m_quick)
        m_quick->deleteLater();
    m_quick = new VideoQuickWidget(this);
    m_quick->resize(w, h);
    m_quick->show();
    m_width = w;
    m_height = h;
}

void VideoDisplay::imageAvailable(QImage grabImage)
{
    if (grabImage.format() != QImage::Format_RGB888 || !m_quick)
        return;
    m_last = grabImage;
    m_quick->showImage(grabImage);
}
