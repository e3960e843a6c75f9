#include "CustomDialogBase.h"

#include "PixmapButton.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

CustomDialogBase::CustomDialogBase(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CustomDialogBase"));
    resize(572, 370);
    setWindowTitle(QCoreApplication::translate("CustomDialogBase", "Dialog"));
    Utils::setAppTitle(this);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    m_min = new PixmapButton(this);
    m_max = new PixmapButton(this);
    m_close = new PixmapButton(this);
    m_min->setAutoPixmap(QPixmap(QStringLiteral(":/chat_min.png")));
    m_max->setAutoPixmap(QPixmap(QStringLiteral(":/chat_max.png")));
    m_close->setAutoPixmap(QPixmap(QStringLiteral(":/icon_guanbi@2x.png")));
    for (PixmapButton *b : {m_min, m_max, m_close})
        b->setFixedSize(11, 11);

    m_titleBar = new QWidget(this);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setStyleSheet(QStringLiteral(
        "QLabel{font-size:14px;font-family:Microsoft YaHei;font-weight:500;color:rgb(255,255,255);"
        "text-align:center;line-height:20px;}"));
    m_titleLabel->setAlignment(Qt::AlignCenter);

    auto *layout = new QHBoxLayout(m_titleBar);
    layout->setSpacing(0);
    layout->setContentsMargins(18, 0, 18, 0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_min);
    layout->addWidget(m_max);
    layout->addWidget(m_close);

    connect(m_min, &QPushButton::clicked, this, &CustomDialogBase::onMin);
    connect(m_close, &QPushButton::clicked, this, &CustomDialogBase::onClose);
    connect(m_max, &QPushButton::clicked, this, &CustomDialogBase::onMax);
}

void CustomDialogBase::setTitle(const QString &text)
{
    m_titleLabel->setText(text);
}

void CustomDialogBase::setMinButtonVisible(bool visible)
{
    m_min->setVisible(visible);
}

void CustomDialogBase::setMaxButtonVisible(bool visible)
{
    m_max->setVisible(visible);
}

void CustomDialogBase::onMin()
{
    showMinimized();
}

void CustomDialogBase::onMax()
{
    // The classroom's only dialog on this base hides the button; nothing to do.
}

void CustomDialogBase::onClose()
{
    reject();
}

void CustomDialogBase::mousePressEvent(QMouseEvent *e)
{
    if (e->pos().y() > m_min->height() + 8) {
        m_dragging = false;
        m_pressPos = QPoint(0, 0);
    } else {
        m_pressPos = e->pos();
        m_dragging = true;
    }
}

void CustomDialogBase::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragging)
        move(pos() + (e->pos() - m_pressPos));
}

void CustomDialogBase::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void CustomDialogBase::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(8, 8, w - 16, h - 16), m_bodyColor);
    p.setBrush(Qt::transparent);
    for (int i = 0; i < 8; ++i) {
        QColor c(Qt::black);
        c.setAlpha(int(43 - 15 * std::sqrt(double(i))));
        p.setPen(QPen(c, 1));
        p.drawRoundedRect(QRect(8 - i, 8 - i, w - 16 + 2 * i, h - 16 + 2 * i), 2, 2, Qt::AbsoluteSize);
    }
    p.fillRect(QRect(8, 8, w - 16, 40), m_bandColor);
}

void CustomDialogBase::resizeEvent(QResizeEvent *e)
{
    m_titleBar->move(8, 8);
    m_titleBar->resize(width() - 16, 40);
    QDialog::resizeEvent(e);
}
