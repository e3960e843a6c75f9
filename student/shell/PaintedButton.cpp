#include "PaintedButton.h"

#include <QResizeEvent>

PaintedButton::PaintedButton(QWidget *parent)
    : QPushButton(parent)
    , m_inner(new QPushButton(this))
{
    setCursor(Qt::PointingHandCursor);
    m_inner->resize(size());
    connect(m_inner, &QPushButton::clicked, this, &QPushButton::clicked);
}

QString PaintedButton::presetStyleSheet(int preset)
{
    switch (preset) {
    case White:
        return QStringLiteral(
            "QPushButton{border:1px solid #CCCCCC;background:#FFFFFF;color:#666666;"
            "font-size:14px;font-family:\"Microsoft YaHei\";border-radius:2px;}"
            "QPushButton:hover{border:1px solid #FA4747;color:#FA4747;}");
    case Red:
        return QStringLiteral(
            "QPushButton{background:#F13232;color:#FFFFFF;font-size:14px;border-radius:2px;}"
            "QPushButton:hover{background:#FA4747;}");
    case Green:
        return QStringLiteral(
            "QPushButton{border:1px solid rgb(55, 179, 148);border-radius:3px;"
            "background:rgb(55, 188, 155);color:rgb(250, 250, 250);font-size:13px;}"
            "QPushButton:hover{border-color:rgb(99, 255, 99);background:rgba(55, 188, 155, 220);}");
    case Blue:
        return QStringLiteral(
            "QPushButton{border:1px solid rgb(108, 187, 253);border-radius:3px;"
            "background:rgb(129, 198, 255);color:rgb(250, 250, 250);font-size:13px;}"
            "QPushButton:hover{background:rgba(129, 198, 255, 220);}");
    case Grey:
        return QStringLiteral(
            "QPushButton{border:1px solid #d2d2d2;border-radius:3px;"
            "background:rgb(210, 210, 210);color:rgb(250, 250, 250);font-size:13px;}"
            "QPushButton:hover{background:rgba(210, 210, 210, 220);}");
    default:
        return QString();
    }
}

void PaintedButton::setButtonStyle(int preset)
{
    const QString sheet = presetStyleSheet(preset);
    if (!sheet.isEmpty())
        m_inner->setStyleSheet(sheet);
}

void PaintedButton::setText(const QString &text) { m_inner->setText(text); }
void PaintedButton::setStyleSheet(const QString &styleSheet) { m_inner->setStyleSheet(styleSheet); }

void PaintedButton::paintEvent(QPaintEvent *) {}

void PaintedButton::resizeEvent(QResizeEvent *event)
{
    m_inner->resize(event->size());
    QPushButton::resizeEvent(event);
}
