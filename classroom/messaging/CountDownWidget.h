#pragma once
// The running classroom countdown: four digits counting down once a second,
// a short sound when three seconds are left and a closing sound repeated
// until the countdown is stopped or the widget removed.

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class SoundPlayer;

class CountDownWidget : public QDialog {
    Q_OBJECT
public:
    CountDownWidget(int seconds, QWidget *parent);
    ~CountDownWidget() override;

    // Counts from `seconds` again, as a new countdown would: the sounds
    // stopped and the last-three-seconds sound due again.
    void restart(int seconds);
    // Stops the count and both sounds (the widget is kept for the next one).
    void stop();
    int remaining() const { return m_remaining; }
    bool tickRunning() const { return m_timer.isActive(); }
    SoundPlayer *finishedPlayer() const { return m_finished; }
    SoundPlayer *lastThreePlayer() const { return m_lastThree; }
    QStringList digits() const;

    // The four digit texts for a number of seconds: tens of minutes (all
    // ten-minute blocks), minutes, tens of seconds, seconds.
    static QStringList digitTexts(int seconds);
    // The title row of both countdown windows: the title and the close
    // button (named "closeBtn"), which it returns.
    static QPushButton *addTitleRow(QWidget *owner, const QRect &geometry, const QString &text,
                                    const QString &style);
    // <application folder>/resources/<name>
    static QString soundPath(const QString &name);
    // Has the players of the countdown's sounds built ahead of the first
    // countdown.
    static void prepareSounds();

signals:
    void countDownFinished();

public slots:
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private slots:
    void on_closeBtn_clicked();

private:
    void showDigits();

    QLabel *m_digits[4] = {};
    QPushButton *m_closeBtn = nullptr;
    int m_remaining = 0;
    QTimer m_timer;
    bool m_lastThreePlayed = false;
    SoundPlayer *m_finished = nullptr;
    SoundPlayer *m_lastThree = nullptr;
};
