#pragma once
// Small helpers for the widget kit's tests: synthetic mouse events with exact
// global positions, and pixel reads from a widget's own rendering.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace wt {

// Sends a mouse event to `w` at local `pos`; the global position follows the
// widget's current place on screen.
inline void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A move to local `pos` computed against the position the widget had when
// the press happened (the widget may have moved since).
inline void sendMoveGlobal(QWidget *w, const QPoint &global, Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline QColor pixelOf(QWidget *w, const QPoint &at)
{
    return w->grab().toImage().pixelColor(at);
}

// A picture with an alpha channel, like the PNG resources.
inline QPixmap solid(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return QPixmap::fromImage(img);
}

// Two colours equal within a small tolerance per channel (antialiasing, alpha rounding).
inline bool near(const QColor &a, const QColor &b, int tol = 3)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol
           && qAbs(a.blue() - b.blue()) <= tol && qAbs(a.alpha() - b.alpha()) <= tol;
}

}  // namespace wt
