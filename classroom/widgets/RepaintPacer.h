#pragma once
// Paces the repaints of a top-level window to at most one per gap. A window
// holding GL-rendered children (the board's scene) is composed as a whole on
// the GPU for every repaint, whatever the size of the change; with software
// GL that costs tens of milliseconds of CPU a time, and a busy lesson asks
// for a repaint with nearly every received stroke and notice. Held repaints
// are merged and made at the end of the gap: nothing is dropped, a change
// shows at most one gap late (repaint() included: it asks the same way).
// While a mouse button is down (the student drawing or dragging) repaints
// are not held.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QEvent;
class QWidget;

class RepaintPacer : public QObject {
public:
    // Installs itself on `window` (a top-level widget), which owns it.
    RepaintPacer(QWidget *window, int gapMs);

    int gapMs() const { return m_gapMs; }
    // Repaints held and later made in one, since the start.
    int heldCount() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();

    QWidget *m_window;
    int m_gapMs;
    QElapsedTimer m_clock;
    qint64 m_lastRepaint = -1;
    QTimer m_timer;
    QEvent *m_released = nullptr;
    int m_held = 0;
};
