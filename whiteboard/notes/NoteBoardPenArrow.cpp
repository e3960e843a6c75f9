#include "NoteBoardPenArrow.h"

#include <QLabel>

NoteBoardPenArrow::NoteBoardPenArrow(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(66, 33);
    m_penLabel = new QLabel(this);
    m_penLabel->setObjectName(QStringLiteral("penLabel"));
    m_penLabel->setGeometry(0, 9, 24, 24);
    m_penLabel->setStyleSheet(QStringLiteral(
        "QLabel#penLabel{background-color:transparent;border: none;background-image:url(:/pencil.png);}"));
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setGeometry(24, 0, 42, 18);
    m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_nameLabel->setStyleSheet(QStringLiteral(
        "QLabel#nameLabel{background-color:rgba(65, 79, 163, 0.7);\nborder-radius:9px;border: none;\n"
        "font-size:10px;color:rgba(255,255,255,1);}"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &NoteBoardPenArrow::onTimeOut);
}

void NoteBoardPenArrow::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_nameLabel->setText(name);
}

void NoteBoardPenArrow::moveTo(QPoint point)
{
    m_moved = true;
    move(point);
    if (isHidden()) {
        show();
        raise();
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void NoteBoardPenArrow::onTimeOut()
{
    if (!m_moved) {
        hide();
        m_timer.stop();
    }
    m_moved = false;
}
