#include "VideoQuickWidget.h"

#include "VideoImageItem.h"

#include <QQuickItem>
#include <QTimer>

VideoQuickWidget::VideoQuickWidget(QWidget *parent, const QUrl &scene) : QQuickWidget(parent)
{
    setSource(scene);
    // The page's root takes the widget's size once the widget has been sized.
    QTimer::singleShot(20, this, &VideoQuickWidget::onDelay);
}

void VideoQuickWidget::onDelay()
{
    QQuickItem *root = rootObject();
    if (!root)
        return;
    root->setWidth(width());
    root->setHeight(height());
    m_item = root->findChild<VideoImageItem *>(QStringLiteral("video"));
}

void VideoQuickWidget::onItemCompleted(QVariant *obj)
{
    static const int registered = qRegisterMetaType<QQuickItem *>("QQuickItem *");
    Q_UNUSED(registered)
    if (!obj)
        return;
    if (auto *item = qobject_cast<VideoImageItem *>(obj->value<QQuickItem *>()))
        m_item = item;
}

void VideoQuickWidget::showImage(const QImage &image)
{
    if (m_item)
        m_item->setImage(image, false);
}
