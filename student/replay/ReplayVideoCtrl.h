#pragma once
// The replay window's control bar: play/pause, seek bar with a time bubble,
// time label, speed menu, refresh, volume popup and zoom. It hides itself
// after three idle ticks and shows again when the pointer moves over it.

#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PixmapButton;
class QSlider;
class QToolButton;

namespace replay {

class VideoPrograssBar : public QWidget {
    Q_OBJECT
public:
    explicit VideoPrograssBar(QWidget *parent = nullptr);
    void setValue(float fraction);
    int position() const { return m_position; }

signals:
    void valueChanged(float value);
    void tooltipChanged(float value, QPoint pos, bool show);
    void tooltipChanged(QString text, QPoint pos, bool show);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadHandle();
    int clampX(int x) const;

    int m_position = 0;
    bool m_pressed = false;
    int m_width = 100;
    bool m_hover = false;
    QPixmap m_handle;
};

class Volume : public QWidget {
    Q_OBJECT
public:
    explicit Volume(QWidget *parent = nullptr);
    QSlider *slider() const { return m_slider; }
    QLabel *label() const { return m_label; }

signals:
    void volumeChanged(float volume);
    void isSoundWidgetShow(bool isShow);

public slots:
    void onVolumeValueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QSlider *m_slider = nullptr;
    int m_lastValue = 50;
    QPixmap m_background;
};

class TooltipBase : public QWidget {
    Q_OBJECT
public:
    explicit TooltipBase(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    QColor m_bubble{30, 30, 38, 204};
};

class TextTooltip : public TooltipBase {
    Q_OBJECT
public:
    explicit TextTooltip(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_textColor{255, 255, 255, 255};
    QFont m_font;
};

class ReplayVideoCtrl : public QWidget {
    Q_OBJECT
public:
    explicit ReplayVideoCtrl(QWidget *parent = nullptr);
    ~ReplayVideoCtrl() override;

    // Parts, for the window and for checks.
    VideoPrograssBar *progressBar() const { return m_bar; }
    QLabel *timeLabel() const { return m_time; }
    QToolButton *speedButton() const { return m_speed; }
    QMenu *speedMenu() const { return m_menu; }
    PixmapButton *playButton() const { return m_play; }
    PixmapButton *volumeButton() const { return m_volumeBtn; }
    PixmapButton *zoomButton() const { return m_zoom; }
    PixmapButton *refreshButton() const { return m_refresh; }
    Volume *volumePopup() const { return m_volume; }
    TextTooltip *bubble() const { return m_bubble; }
    QTimer *hideTimer() const { return const_cast<QTimer *>(&m_hideTimer); }
    bool isPlaying() const { return m_playing; }
    float position() const { return m_position; }
    int duration() const { return m_duration; }
    // Which picture a state button shows ("play", "mute", "zoomOut", ...).
    QString volumePicture() const { return m_volumePicture; }

signals:
    void valueChanged(float value);
    void playStatusChanged(bool is);
    void videoRefresh(float schedule);
    void volumeChanged(float volume);
    void screenChanged();
    void speedPlay(int vol);

public slots:
    void onDurationChange(int duration);
    void onVideoStartPlay();
    void onPlayerFinished();
    void onProgressBarChange(float schedule, int duration);
    void onSetFullScreenState(bool state);

    void onCheckHide();
    void onValueChanged(float value);
    void onPlayBtnClicked();
    void onRefreshClicked();
    void onVolumeClicked();
    void onZoomClicked();
    void onShowTooltip(QString msg, QPoint pos, bool show);
    void onShowValueTooltip(float value, QPoint pos, bool show);
    void onSpeedPlayClicked(QAction *aciton);
    void onVolumeValueChanged(float value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setPlayPicture(bool playing);
    void setScaledPicture(PixmapButton *button, const QString &file);

    VideoPrograssBar *m_bar = nullptr;
    PixmapButton *m_play = nullptr;
    QLabel *m_time = nullptr;
    QToolButton *m_speed = nullptr;
    PixmapButton *m_refresh = nullptr;
    PixmapButton *m_volumeBtn = nullptr;
    PixmapButton *m_zoom = nullptr;
    QMenu *m_menu = nullptr;
    QPointer<Volume> m_volume;
    QPointer<TextTooltip> m_bubble;
    QTimer m_hideTimer;
    int m_duration = 0;
    float m_position = 0;
    int m_idle = 0;
    bool m_playing = true;
    QString m_volumePicture = QStringLiteral("voice");
};

}  // namespace replay
