#include "VideoMixSource.h"

#include "HeadVideoWidget.h"
#include "PublishManage.h"

VideoMixSource::VideoMixSource(QObject *parent) : QObject(parent) {}

void VideoMixSource::start()
{
    m_timer.setInterval(1000 / (m_rate + 2));
    if (!m_connected) {
        connect(&m_timer, &QTimer::timeout, this, &VideoMixSource::grabTimeOut);
        m_connected = true;
    }
    m_timer.start();
}

void VideoMixSource::grabTimeOut()
{
    HeadVideoWidget *head = PublishManage::instance()->getHeadVideoWidget();
    if (!head)
        return;
    emit contentImageAvailable(0, head->composePublishFrame());
}
