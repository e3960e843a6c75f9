#pragma once
// Grabs the head video widget's publish picture on a timer.

#include <QImage>
#include <QObject>
#include <QTimer>

class VideoMixSource : public QObject {
    Q_OBJECT
public:
    explicit VideoMixSource(QObject *parent = nullptr);

    void setFrameRate(int fps) { m_rate = fps; }
    int frameRate() const { return m_rate; }
    // Grabs every 1000 / (rate + 2) ms.
    void start();
    int interval() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }

signals:
    void imageAvailable(QImage image);
    void contentImageAvailable(int source, QImage image);

public slots:
    void grabTimeOut();

private:
    QTimer m_timer;
    int m_rate = 12;
    bool m_connected = false;
};
