#pragma once
// The device check's microphone level: 45 bars, the lit ones red.

#include <QLabel>
#include <QTimer>

class VolumeLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kBars = 45;
    explicit VolumeLabel(QWidget *parent = nullptr);

    void setVolume(int value, int maximum);
    int litBars() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_repaint;
    int m_lit = 0;
};
