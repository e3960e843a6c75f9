#pragma once
// Small widgets of the replay window: the title bar, the loading and
// replay-again overlay, and the numbered-picture animation it plays.

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QVector>
#include <QWidget>

class PixmapButton;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace replay {

class RoomTitleWidget : public QWidget {
    Q_OBJECT
public:
    explicit RoomTitleWidget(QWidget *parent = nullptr);
    PixmapButton *minButton() const { return m_min; }
    PixmapButton *maxButton() const { return m_max; }
    PixmapButton *closeButton() const { return m_close; }

signals:
    void posChanged();
    void sigMoveWindow(int ox, int oy);
    void sigCloseWindow();
    void sigMinWindow();
    void sigMaxWindow();

public slots:
    void paintEvent(QPaintEvent *event) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    PixmapButton *m_min = nullptr;
    PixmapButton *m_max = nullptr;
    PixmapButton *m_close = nullptr;
    QPoint m_press;  // (0, 0): no press
    bool m_dragEnabled = true;
};

class SequenceFrame : public QWidget {
    Q_OBJECT
public:
    explicit SequenceFrame(QWidget *parent = nullptr);
    ~SequenceFrame() override;
    void loadFrames(const QString &folder, const QString &prefix);
    void start();
    void stop();

    const QVector<QPixmap> &frames() const { return m_frames; }
    int currentIndex() const { return m_index; }
    QTimer *timer() const { return m_timer; }

public slots:
    void onTimeOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<QPixmap> m_frames;
    QTimer *m_timer = nullptr;
    int m_index = 0;
    QPixmap m_current;
};

class VideoLoading : public QWidget {
    Q_OBJECT
public:
    explicit VideoLoading(QWidget *owner = nullptr);
    void showLoading();
    void showReplayAgain();

    int currentPage() const;
    SequenceFrame *animation() const { return m_loading; }
    PixmapButton *replayButton() const { return m_replay; }
    QColor background() const { return m_background; }

signals:
    void notifyRetryClicked();
    void notifyReplayClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStackedWidget *m_stack = nullptr;
    SequenceFrame *m_loading = nullptr;
    PixmapButton *m_replay = nullptr;
    QColor m_background{0, 0, 0, 0};
};

}  // namespace replay
