#pragma once
// A transparent pen layer of the replay board: free-hand pen and eraser
// strokes kept as point lists and painted into a canvas of the layer's size.
// Strokes come from received records (and from the mouse, which the replay
// window never lets through).

#include "GraphicsData.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>

namespace replay {

struct PenStroke {
    bool isPen = true;
    bool finished = false;
    int width = 1;
    QColor color;
    QList<QPoint> points;
};

class PenItem : public QWidget {
    Q_OBJECT
public:
    explicit PenItem(QWidget *parent = nullptr);

    void setRatio(float ratio) { m_ratio = ratio; }
    float ratio() const { return m_ratio; }
    void onExternalGraphicData(int role, const GraphicsData &data, bool isReplay);
    bool recalculatePoint(GraphicsData &data, bool isReplay);
    void clearStrokes();
    void repaintAll();

    const QImage &canvas() const { return m_canvas; }
    const QList<PenStroke> &strokes() const { return m_strokes; }
    const QList<PenStroke> &redoStrokes() const { return m_redo; }

signals:
    void otherRolePoint(QPoint point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PenStroke *currentStroke(bool isPen, int width, const QColor &color);
    void finishStroke(bool isPen, int width, const QColor &color, const QPoint &from, const QPoint &to);
    void drawALine(bool isPen, int width, const QColor &color, const QPoint &from, const QPoint &to);
    void drawSegment(QPainter &p, bool isPen, int width, const QColor &color, const QPoint &from, const QPoint &to);
    void updateGraphicId();

    QImage m_canvas;
    QPoint m_last{-1, -1};
    QColor m_penColor;
    int m_penWidth = 1;
    int m_eraserWidth = 1;
    bool m_penMode = true;
    int m_lastAppliedId = -1;
    int m_highestId = 0;
    QList<PenStroke> m_strokes;
    QList<PenStroke> m_redo;
    float m_ratio = 1.0f;
    bool m_busy = false;
};

}  // namespace replay
