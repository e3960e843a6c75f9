#pragma once
// Qt Quick item that paints one picture, either fitted into its own area
// (aspect kept, centred) or filling its parent less a 2-pixel border. An
// empty picture draws nothing.

#include <QImage>
#include <QQuickItem>
#include <QRectF>

// QQuickItem is already a QQmlParserStatus.
class VideoImageItem : public QQuickItem {
    Q_OBJECT
public:
    explicit VideoImageItem(QQuickItem *parent = nullptr);

    // Stores the picture and the mode (false: fit) and schedules a repaint.
    Q_INVOKABLE void setImage(const QImage &image, bool fill = false);

    QImage image() const { return m_image; }
    bool fill() const { return m_fill; }

    // The rectangle the next paint draws into; with an empty picture in fit
    // mode the last one stays.
    QRectF targetRect() const;

    // Fit rule on plain sizes: the largest rectangle of the picture's aspect
    // inside `area`, centred. Empty when the picture has no area.
    static QRectF fitRect(const QSize &image, const QSizeF &area);


protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    QImage m_image;
    bool m_fill = false;
    QRectF m_rect;  // last painted rectangle
};
