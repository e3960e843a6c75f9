#include "VolumeLabel.h"

#include <QPainter>

VolumeLabel::VolumeLabel(QWidget *parent) : QLabel(parent)
{
    setFixedSize(264, 19);
    m_repaint.setInterval(30);
    connect(&m_repaint, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    m_repaint.start();
}

void VolumeLabel::setVolume(int value, int maximum)
{
    if (maximum == 0) {
        m_lit = 0;
        return;
    }
    m_lit = qBound(0, int(double(value) / double(maximum) * kBars), kBars);
}

void VolumeLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kBars; ++i) {
        const QColor c = i < m_lit ? QColor(250, 79, 66) : QColor(96, 96, 96);
        p.setPen(c);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(6 * i, 0, 1, 19), 2, 2);
    }
}
