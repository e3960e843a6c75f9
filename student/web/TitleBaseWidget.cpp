#include "TitleBaseWidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

TitleBaseWidget::TitleBaseWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: rgba(76,76,76,1)"));
    setFixedHeight(56);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(5);
    m_minButton = makeButton("l_min", QStringLiteral("最小化"));
    m_maxButton = makeButton("l_nor", QStringLiteral("最大化"));
    m_closeButton = makeButton("l_close", QStringLiteral("关闭"));
    m_refreshButton = makeButton("l_update", QStringLiteral("刷新"));
}

QPushButton *TitleBaseWidget::makeButton(const char *name, const QString &tooltip)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tooltip);
    button->setFixedSize(m_buttonSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Windows are dragged by the application object; the bar only notes presses.
void TitleBaseWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->pos();
    QWidget::mousePressEvent(event);
}

void TitleBaseWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressPos = QPoint();
    QWidget::mouseReleaseEvent(event);
}

void TitleBaseWidget::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
