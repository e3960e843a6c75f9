#include "NotifyWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

NotifyWidget::NotifyWidget(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("NotifyWidget"));
    resize(304, 210);
    setMinimumSize(304, 210);
    setMaximumSize(304, 304);
    setWindowTitle(QStringLiteral("Form"));

    auto *vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("verticalLayout"));
    vbox->setSpacing(0);
    vbox->setContentsMargins(24, 32, 24, 24);

    auto *hbox = new QHBoxLayout();
    hbox->setObjectName(QStringLiteral("horizontalLayout"));
    hbox->setSpacing(0);
    int l, t, r, b;
    hbox->getContentsMargins(&l, &t, &r, &b);
    hbox->setContentsMargins(l, t, r, 0);
    hbox->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("label_icon"));
    m_icon->setFixedSize(96, 96);
    hbox->addWidget(m_icon);
    hbox->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vbox->addLayout(hbox);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFixedHeight(16);
    vbox->addWidget(m_label);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label1->setFixedHeight(21);
    m_label1->setAlignment(Qt::AlignCenter);
    vbox->addWidget(m_label1);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("label2"));
    m_label2->setFixedHeight(21);
    m_label2->setAlignment(Qt::AlignCenter);
    vbox->addWidget(m_label2);

    setStyleSheet(QStringLiteral(
        "NotifyWidget{ background-color: rgba(0, 0, 0, 0.8); color: rgb(255, 255, 255); border: "
        "1px solid rgb(0,0,0); border-radius:8px;};"));
    const QString labelStyle =
        QStringLiteral("QLabel{font: 16px \"Microsoft YaHei\"; color: rgb(255, 255, 255);}");
    m_label1->setStyleSheet(labelStyle);
    m_label2->setStyleSheet(labelStyle);
    m_icon->setStyleSheet(labelStyle);
}

void NotifyWidget::setIcon(const QString &path)
{
    m_icon->setPixmap(QPixmap(path));
}

void NotifyWidget::setText1(const QString &text)
{
    m_label1->setText(text);
}

void NotifyWidget::setText2(const QString &text)
{
    m_label2->setText(text);
}

void NotifyWidget::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
