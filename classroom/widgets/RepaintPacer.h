#pragma once
// Paces the repaints of a top-level window by what they cost. A window
// holding GL-rendered children (the board's scene, the video tiles) is
// composed as a whole on the GPU for every repaint, whatever the size of the
// change: with software GL that costs tens of milliseconds a time, and a busy
// lesson asks for a repaint with nearly every received stroke and notice, so
// the window thread did little else. The pacer measures the CPU time each
// repaint costs the process and keeps the next one at least `costShare` times
// that away (at most `maxGapMs`), so repainting takes at most about
// 1 / costShare of one core: where a repaint costs a millisecond nothing
// waits. Held repaints are merged and made at the end of the gap; nothing is
// dropped (repaint() included: it asks the same way). While a mouse button
// is down (the student drawing or dragging) repaints are not held.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QEvent;
class QWidget;

class RepaintPacer : public QObject {
public:
    // Installs itself on `window` (a top-level widget), which owns it.
    RepaintPacer(QWidget *window, double costShare, int maxGapMs);

    // The least time between two repaints as things stand, in milliseconds.
    int gapMs() const;
    // Repaints held and later made in one, since the start.
    int heldCount() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();
    void repaintNow(QEvent *event);

    QWidget *m_window;
    double m_costShare;
    int m_maxGapMs;
    double m_costMs = 0;  // smoothed process CPU time of one repaint
    QElapsedTimer m_clock;
    qint64 m_lastRepaint = -1;
    QTimer m_timer;
    int m_held = 0;
    bool m_inRepaint = false;
};
