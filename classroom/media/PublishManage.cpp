#include "PublishManage.h"

#include "HeadVideoWidget.h"
#include "MediaHooks.h"
#include "ZorRtcEngine.h"

#include <QDebug>
#include <QWidget>

PublishManage *PublishManage::instance()
{
    static PublishManage manager;
    return &manager;
}

HeadVideoWidget *PublishManage::createHeadVideoWidget(QWidget *host)
{
    if (m_headVideo)
        return m_headVideo;
    host->setFixedSize(320, 240);
    m_headVideo = new HeadVideoWidget(host);
    connect(ZorRtcEngine::instance(), &ZorRtcEngine::sigLocalVideo, m_headVideo, &HeadVideoWidget::onShowCameraData);
    connect(this, &PublishManage::otherImageAvailabelShow, m_headVideo, &HeadVideoWidget::onOtherImageAvailable);
    connect(m_headVideo, &HeadVideoWidget::sendLog, this, &PublishManage::onSendLog);
    connect(m_headVideo, &HeadVideoWidget::enableMic, this, &PublishManage::enableMic);
    m_headVideo->show();
    host->raise();
    return m_headVideo;
}

void PublishManage::showDefaultViews()
{
    qInfo() << "show default views";
    if (m_headVideo)
        m_headVideo->showTeacherClosed();
    MediaHooks::instance().showDefaultPage();
    MediaHooks::instance().showDefaultBoardPicture();
}

void PublishManage::setMicMuted(bool muted) { MediaHooks::instance().setMicMuted(muted); }

void PublishManage::onSendLog(QString logType)
{
    emit logToUpload(QStringLiteral("interactlog"), QJsonObject{{"eventtype", "live_liveroom"},
                                                               {"sno", "1.1"},
                                                               {"stable", "2"},
                                                               {"logtype", logType}});
}

void PublishManage::onOtherImageAvailableShow(int uid, QImage image)
{
    Q_UNUSED(uid)
    emit otherImageAvailabelShow(image);
}
