#pragma once
// The replay board: the courseware picture of each frame with the teacher's
// shapes (QML items made by MainHelper) and two pen layers on top.

#include "GraphicsData.h"
#include "ReplayPenItem.h"
#include "VideoImageItem.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>

namespace replay {

class MainHelper;

class MainQuickWidget : public QQuickWidget {
    Q_OBJECT
public:
    explicit MainQuickWidget(QWidget *parent = nullptr);

    // GL_MAX_SAMPLES of an offscreen context, at most 8; 0 without one.
    static int getGLMaxSamples();
    void loadBoard();

    void onExternalGraphicData(int role, const GraphicsData &data, bool isReplay);
    void setContentPos(int x, int y);
    void setSourceSize(const QSize &size);
    void clearBoard();
    void setVideoImage(const QImage &image);
    bool recalculatePoint(GraphicsData &data, bool isReplay);

    PenItem *ownLayer() const { return m_own; }
    PenItem *otherLayer() const { return m_other; }
    MainHelper *helper() const { return m_helper; }
    VideoImageItem *imageItem() const { return m_image; }
    QSize sourceSize() const { return m_sourceSize; }

    // Ctrl+Z and Ctrl+Y stop here while the own-role layer exists.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void otherRolePoint(QPoint point);

public slots:
    void onQmlLoadCompleted();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitLayers(const QSize &area);

    QPointer<VideoImageItem> m_image;
    QPointer<MainHelper> m_helper;
    QPointer<QQuickItem> m_root;
    PenItem *m_own = nullptr;
    PenItem *m_other = nullptr;
    QSize m_sourceSize{960, 720};
};

// Makes one QML item per drawn shape and keeps them by graphic id.
class MainHelper : public QQuickItem {
    Q_OBJECT
public:
    explicit MainHelper(QQuickItem *parent = nullptr);

    Q_INVOKABLE void loadCompleted();
    Q_INVOKABLE int getWidth() const;
    Q_INVOKABLE int getHeight() const;
    Q_INVOKABLE void insertFinished(QObject *item);

    void drawRemoteGraphic(const GraphicsData &data);
    void clearItems();
    QObject *item(int id) const { return m_items.value(id); }
    int itemCount() const { return m_items.size(); }

private:
    QHash<int, QPointer<QObject>> m_items;
};

// The board's QML types under "GLGraphics" 1.0: "VideoImageItem", then
// "MainHelper".
void registerQmlTypes();

}  // namespace replay
