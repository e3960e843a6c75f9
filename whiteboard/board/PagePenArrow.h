#pragma once
// The small icon that follows the other party's pen (hidden one to two
// seconds after its last point) and laser pointer on the board.

#include <QPoint>
#include <QWidget>

class QLabel;
class QTimer;

class PagePenArrow : public QWidget {
    Q_OBJECT
public:
    explicit PagePenArrow(QWidget *parent = nullptr);

    // Moves the icon's top-left corner to `point`: the pen icon (34 x 34,
    // hides itself after the points stop) or the laser icon (20 x 20).
    void showPoint(const QPoint &point, bool laser);
    bool moved() const { return m_moved; }
    QTimer *timer() const { return m_timer; }

private slots:
    void onTimeOut();

private:
    enum class Kind { None, Pen, Laser };
    Kind m_kind = Kind::None;
    bool m_moved = false;
    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
};
