#pragma once
// Moving and resizing windows without a system frame: NcFramelessHelper takes
// widgets over through an event filter (drag inside to move, drag a 5-px edge
// band to resize); MoveableWidgetHelper is a drag area that reports distances.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

// Which edge bands a point lies in.
struct FramelessEdges
{
    bool onEdge = false;
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool topLeft = false;
    bool bottomLeft = false;
    bool topRight = false;
    bool bottomRight = false;

    // Bounds are inclusive; x + w and y + h lie one pixel beyond the frame.
    static FramelessEdges test(const QPoint &globalPos, const QRect &frame, int band = 5);
    // The cursor for these edges (Qt::ArrowCursor when on none).
    Qt::CursorShape cursorShape() const;
    // The rectangle a resize from these edges to `globalPos` gives, or an
    // invalid one when it would turn inside out. `minimum` keeps the anchored side.
    QRect resized(const QRect &frame, const QPoint &globalPos, const QSize &minimum) const;
};

class NcFramelessHelper : public QObject
{
public:
    explicit NcFramelessHelper(QObject *parent = nullptr);
    ~NcFramelessHelper() override;

    void attachWidget(QWidget *widget);
    void setMovable(bool movable) { m_movable = movable; }
    void setResizable(bool resizable) { m_resizable = resizable; }
    bool isAttached(QWidget *widget) const { return m_widgets.contains(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct WidgetData
    {
        bool leftPressed = false;
        QWidget *widget = nullptr;
        QPoint dragOffset;
        FramelessEdges pressEdges;
        FramelessEdges hoverEdges;
        bool cursorChanged = false;
        Qt::WindowFlags formerFlags;
    };

    void updateCursor(WidgetData &d, const QPoint &globalPos);
    void resizeWidget(WidgetData &d, const QPoint &globalPos);
    void forget(QObject *widget);

    QHash<QWidget *, WidgetData *> m_widgets;
    bool m_movable = true;
    bool m_resizable = true;
};

class MoveableWidgetHelper : public QWidget
{
    Q_OBJECT
public:
    explicit MoveableWidgetHelper(QWidget *parent = nullptr);

signals:
    void moved(int dx, int dy);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QPoint m_last;
    bool m_pressed = false;
};
