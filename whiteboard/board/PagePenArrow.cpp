#include "PagePenArrow.h"

#include <QLabel>
#include <QTimer>

PagePenArrow::PagePenArrow(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(40, 40);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("penLabel"));
    m_label->setGeometry(0, 0, 40, 40);
    m_label->setStyleSheet(QStringLiteral(
        "QLabel#penLabel{background-color:transparent;border: none;background-image:url(:/res/pen.png);}"));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &PagePenArrow::onTimeOut);
}

void PagePenArrow::showPoint(const QPoint &point, bool laser)
{
    // Size and picture change only with the kind of pointer: a style sheet
    // set again per point restyles and repaints the icon for every point.
    const Kind kind = laser ? Kind::Laser : Kind::Pen;
    if (kind != m_kind) {
        m_kind = kind;
        const int side = laser ? 20 : 34;
        setFixedSize(side, side);
        m_label->setGeometry(0, 0, side, side);
        m_label->setStyleSheet(
            QStringLiteral("QLabel#penLabel{background-color:transparent;border: none;border-image:url(%1);}")
                .arg(laser ? QStringLiteral(":/res/laserpen1.png") : QStringLiteral(":/res/pen.png")));
    }
    m_moved = true;
    move(point);
    if (isHidden()) {
        raise();
        show();
    }
    if (!laser && !m_timer->isActive())
        m_timer->start();
}

void PagePenArrow::onTimeOut()
{
    if (!m_moved) {
        hide();
        m_timer->stop();
    }
    m_moved = false;
}
