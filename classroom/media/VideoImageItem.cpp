#include "VideoImageItem.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

VideoImageItem::VideoImageItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void VideoImageItem::setImage(const QImage &image, bool fill)
{
    m_image = image;
    m_fill = fill;
    update();
}

QRectF VideoImageItem::fitRect(const QSize &image, const QSizeF &area)
{
    if (image.width() <= 0 || image.height() <= 0)
        return QRectF();
    const qreal W = area.width();
    const qreal H = area.height();
    qreal w, h;
    if (qreal(image.width()) * H > qreal(image.height()) * W) {
        w = W;
        h = qreal(image.height()) * W / image.width();
    } else {
        h = H;
        w = qreal(image.width()) * H / image.height();
    }
    return QRectF((W - w) / 2, (H - h) / 2, w, h);
}

QRectF VideoImageItem::targetRect() const
{
    if (m_fill) {
        const QQuickItem *p = parentItem();
        const QSizeF ps = p ? QSizeF(p->width(), p->height()) : QSizeF(width(), height());
        return QRectF(0, 0, ps.width() - 4, ps.height() - 4);
    }
    const QRectF r = fitRect(m_image.size(), QSizeF(width(), height()));
    return r.isNull() ? m_rect : r;
}

QSGNode *VideoImageItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    m_rect = targetRect();
    if (m_image.isNull() || !window()) {
        // An empty picture draws nothing: the last frame's node goes too.
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setFiltering(QSGTexture::Linear);
        node->setMipmapFiltering(QSGTexture::Linear);
        node->setOwnsTexture(true);
    }
    node->setRect(m_rect);
    // The node owns the texture and deletes the previous one.
    node->setTexture(window()->createTextureFromImage(m_image));
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(m_image.size())));
    return node;
}
