#include "HandWriteDialog.h"

#include "GraphicsToolManager.h"
#include "PixmapButton.h"
#include "Utils.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char kGroup[] = "Tablet";
}

HandWriteDialog::HandWriteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HandWriteDialog"));
    resize(312, 240);
    setMinimumSize(312, 240);
    setMaximumSize(312, 240);
    setStyleSheet(QStringLiteral("font-size:14px;"));
    setWindowTitle(tr("Dialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widgetBackground"));
    background->setStyleSheet(QStringLiteral(
        "QWidget#widgetBackground {\n\t\tbackground-color:rgba(52,52,52, 1);\n\t\tborder-radius:5px;\n}\n"));
    outer->addWidget(background);
    auto *v = new QVBoxLayout(background);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QWidget(background);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setFixedHeight(40);
    titleBar->setStyleSheet(QStringLiteral("background-color:rgba(76,76,76, 1);\ncolor:white;\n"
                                           "border-top-right-radius:5px;\nborder-top-left-radius:5px;\n"));
    auto *h = new QHBoxLayout(titleBar);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(4);
    h->setContentsMargins(8, 4, 8, 4);
    m_title = new QLabel(tr("HandWrite"), titleBar);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setAlignment(Qt::AlignCenter);
    h->addWidget(m_title);
    m_close = new PixmapButton(titleBar);
    m_close->setObjectName(QStringLiteral("pushButtonClose"));
    m_close->setFixedSize(16, 16);
    m_close->setStyleSheet(QStringLiteral("QPushButton{\n\tborder-image:url(:/media/media_close_normal.png);\n\n}\n\n"
                                          "QPushButton:hover{\n\tborder-image:url(:/media/media_close_hover.png);\n};"));
    h->addWidget(m_close);
    v->addWidget(titleBar);

    auto *content = new QWidget(background);
    content->setObjectName(QStringLiteral("widget_content"));
    auto *v3 = new QVBoxLayout(content);
    v3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *select = new QWidget(content);
    select->setObjectName(QStringLiteral("widget_select"));
    select->setMinimumHeight(130);
    select->setStyleSheet(QStringLiteral("color:white;"));
    auto *v2 = new QVBoxLayout(select);
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_writeHand = new QRadioButton(tr("WriteHand(Need drive)"), select);
    m_writeHand->setObjectName(QStringLiteral("radioButtonWriteHand"));
    auto *row1 = new QHBoxLayout;
    row1->setObjectName(QStringLiteral("hlwritehand"));
    row1->addWidget(m_writeHand);
    v2->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("hlstart"));
    row2->addSpacing(20);
    m_pressure = new QCheckBox(tr("Start Pressure"), select);
    m_pressure->setObjectName(QStringLiteral("checkBoxStartPressure"));
    m_pressure->setStyleSheet(QStringLiteral(
        "QCheckBox {\n\tcolor: white;\n}\n\nQCheckBox::indicator:unchecked {\n     image: url(:/media/media_uncheck.png);\n}\n\n"
        "QCheckBox::indicator:checked {\n     image: url(:/media/media_checked.png);\n}\n\n\n"));
    row2->addWidget(m_pressure);
    v2->addLayout(row2);
    m_writeAndMouse = new QRadioButton(tr("WriteHand+Mouse"), select);
    m_writeAndMouse->setObjectName(QStringLiteral("radioButtonWriteAndMouse"));
    auto *row3 = new QHBoxLayout;
    row3->setObjectName(QStringLiteral("hlwritemouse"));
    row3->addWidget(m_writeAndMouse);
    v2->addLayout(row3);
    v3->addWidget(select);
    auto *confirmRow = new QHBoxLayout;
    confirmRow->setObjectName(QStringLiteral("hlconfirm"));
    m_confirm = new QPushButton(tr("Confirm"), content);
    m_confirm->setObjectName(QStringLiteral("pushButtonConfirm"));
    m_confirm->setFixedSize(80, 32);
    m_confirm->setStyleSheet(QStringLiteral(
        "QPushButton{\nbackground:rgba(213,61,51,1);\nborder-radius:15px;\ncolor:white;\n}\n\n\n"
        "QPushButton:hover{\nbackground:rgba(230,69,61, 1);\nborder-radius:15px;\ncolor:white;\n}\n\n"
        "QPushButton:pressed{\nbackground:rgba(217,61,51, 1);\nborder-radius:15px;\ncolor:white;\n}\n"));
    confirmRow->addStretch(1);
    confirmRow->addWidget(m_confirm);
    confirmRow->addStretch(1);
    v3->addLayout(confirmRow);
    v->addWidget(content);
    QMetaObject::connectSlotsByName(this);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlag(Qt::FramelessWindowHint);
    Utils::setAppTitle(this);
    const QString radio = QStringLiteral(
        "QRadioButton::indicator::unchecked {image: url(:/media/radio_normal.png);}"
        "QRadioButton::indicator::checked {image: url(:/media/radioselected.png);}QRadioButton{color:white;}");
    m_writeHand->setStyleSheet(radio);
    m_writeAndMouse->setStyleSheet(radio);
    const QPixmap close(QStringLiteral(":/media/media_close_normal.png"));
    if (!close.isNull()) {
        const QPixmap dim = Utils::alphaPixmap(close, 200);
        m_close->setNormalPixmap(dim);
        m_close->setHoverPixmap(close);
        m_close->setPressedPixmap(dim);
    }
}

void HandWriteDialog::resetToDefault()
{
    m_writeHand->setChecked(false);
    m_pressure->setChecked(false);
    m_writeAndMouse->setChecked(true);
}

void HandWriteDialog::on_checkBoxStartPressure_stateChanged(int arg1)
{
    qDebug() << "HandWriteDialog press" << arg1;
    if (arg1 == Qt::Checked) {
        GraphicsToolManager::instance()->setUseTablet(true);
        Utils::writeSetting(QLatin1String(kGroup), QStringLiteral("UseTabletPress"), true);
        if (!m_writeHand->isChecked())
            m_writeHand->setChecked(true);
    } else {
        GraphicsToolManager::instance()->setUseTablet(false);
        Utils::writeSetting(QLatin1String(kGroup), QStringLiteral("UseTabletPress"), false);
    }
}

void HandWriteDialog::on_radioButtonWriteHand_toggled(bool checked)
{
    qDebug() << "HandWriteDialog hand" << checked;
    if (!checked)
        return;
    GraphicsToolManager::instance()->setUseTablet(true);
    Utils::writeSetting(QLatin1String(kGroup), QStringLiteral("UseTabletPen"), true);
    qDebug() << "HandWriteDialog hand status" << checked;
    if (!m_pressure->isChecked())
        m_pressure->setChecked(true);
}

void HandWriteDialog::on_radioButtonWriteAndMouse_toggled(bool checked)
{
    qDebug() << "HandWriteDialog mouse" << checked;
    if (!checked)
        return;
    GraphicsToolManager::instance()->setUseTablet(false);
    Utils::writeSetting(QLatin1String(kGroup), QStringLiteral("UseTabletPen"), false);
    qDebug() << "HandWriteDialog mouse status" << checked;
    m_pressure->setChecked(false);
    m_writeHand->setChecked(false);
}

void HandWriteDialog::on_pushButtonClose_clicked() { close(); }
void HandWriteDialog::on_pushButtonConfirm_clicked() { close(); }
