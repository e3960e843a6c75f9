#pragma once
// A transparent layer that keeps free-hand pen and eraser strokes as point
// lists and paints them onto a retained image of its own size, one segment
// per pen event (only the segment's rectangle is repainted). Strokes come
// from received records, the smart pen, the mouse and its host's undo, redo
// and clear calls; own strokes leave through the host's codec.

#include "GraphicsData.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QVector>
#include <QWidget>

class GraphicsDataInterface;
class GraphicsView;

struct LineData {
    bool isPen = true;      // false: eraser
    bool finished = false;  // the stroke has its end point
    qint32 width = 0;
    QColor color;
    QVector<QPointF> points;  // canvas pixels, in input order
};

class PenItem : public QWidget {
    Q_OBJECT
public:
    explicit PenItem(QWidget *parent = nullptr);

    void setGraphicsInterface(GraphicsDataInterface *iface) { m_interface = iface; }
    void setSendEnabled(bool on) { m_sendEnabled = on; }
    bool sendEnabled() const { return m_sendEnabled; }
    void setGraphicsView(GraphicsView *view) { m_view = view; }

    void setPenColor(const QColor &color);
    void setCoursewareId(const QByteArray &id);
    void setPageId(const QByteArray &id);
    void setPenWidth(int width);
    // The eraser width kept is one more than given.
    void setEraserWidth(int width);
    void setPenMode(bool pen);
    // Ignored while a board view hands out the ids.
    void setGraphicId(int id);
    void setRatio(float ratio);

    void resizeCanvas(const QSize &size);
    void clearAll();
    void clearScreen(bool send);
    void undo();
    void redo();
    void saveRedoLines();
    int restoreRedoLines(const QString &coursewareId, const QString &pageId);
    int recoverRedoLines(const QString &coursewareId, const QString &pageId);
    void clearRedoLines(const QString &coursewareId, const QString &pageId);
    // Scales a received record's points, size and font size to this layer;
    // false ("data is err") for a record without a source size.
    bool recalculatePoint(GraphicsData &data, bool isReplay = false);
    void rePaint();

    const QImage &canvas() const { return m_canvas; }
    const QList<LineData> &lines() const { return m_lineDatas; }
    const QList<LineData> &redoLines() const { return m_redoLines; }
    int eraserWidth() const { return m_eraserWidth; }
    int penWidth() const { return m_penWidth; }
    bool penMode() const { return m_penMode; }
    int graphicId() const { return m_graphicId; }
    QCursor eraserCursor() const { return m_eraserCursor; }
    const GraphicsData &sendTemplate() const { return m_template; }

    static QCursor makeEraserCursor(int size);

signals:
    void sendOriginDataPacket(GraphicsData data);
    void otherRolePoint(QPointF point);
    void otherLaserPoint(QPointF point);

public slots:
    void onExternalGraphicData(int role, GraphicsData data, bool isReplay);
    void onExternalGraphicData(int role, GraphicsData data) { onExternalGraphicData(role, data, false); }
    void onHandWriteData(int type, QPointF point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawALine(bool isPen, int width, const QColor &color, const QPointF &from, const QPointF &to);
    LineData &currentLine(bool isPen, int width, const QColor &color);
    void finishLine(bool isPen, int width, const QColor &color, const QPointF &from, const QPointF &to);
    void sendLocalPoint(int phase, const QPointF &point);
    // Undo and redo: the newest stroke of `from` goes to `to`, then the
    // command is sent (when sending is on).
    void moveNewestStroke(QList<LineData> &from, QList<LineData> &to, qint16 action);
    // A stroke undo, redo or clear with the next graphic id.
    void sendCommand(qint16 action);
    void updateGraphicId();
    void updateSendTemplate();
    QString currentPageKey() const;
    int modeWidth() const { return m_penMode ? m_penWidth : m_eraserWidth; }

    QImage m_canvas;
    QPointF m_lastPoint{-1, -1};
    QColor m_penColor;
    QByteArray m_coursewareId;
    QByteArray m_pageId;
    GraphicsData m_template;
    int m_penWidth = 1;
    int m_eraserWidth = 1;
    int m_lastRemoteGraphicId = -1;
    int m_graphicId = 0;
    bool m_sendEnabled = true;
    bool m_penMode = true;
    QList<LineData> m_lineDatas;
    QList<LineData> m_redoLines;
    GraphicsDataInterface *m_interface = nullptr;
    QCursor m_penCursor;
    QCursor m_eraserCursor;
    float m_ratio = 1.0f;
    bool m_externalBusy = false;
    GraphicsView *m_view = nullptr;
    QMap<QString, QList<LineData>> m_redoMap;
};
