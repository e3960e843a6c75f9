#include "StyledMessageBox.h"

#include "PixmapButton.h"
#include "Utils.h"
#include "WidgetKitSupport.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString buttonStyle(const char *alpha)
{
    return QStringLiteral("QToolButton{border-radius:15px;color:rgb(255,255,255);"
                          "background-color:rgba(111,111,111,%1);}"
                          "QToolButton:hover{background-color:rgba(213,61,51,%1);}")
        .arg(QLatin1String(alpha));
}

}  // namespace

StyledMessageBox::StyledMessageBox(QWidget *parent) : CustomDialogBase(parent)
{
    setObjectName(QStringLiteral("StyledMessageBox"));
    resize(404, 210);
    setStyleSheet(QStringLiteral("font-size: 14px;\n"));

    auto *vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("verticalLayout"));
    vbox->setContentsMargins(30, 70, 20, 20);

    auto *infoWidget = new QWidget(this);
    infoWidget->setObjectName(QStringLiteral("infoWidget"));
    auto *infoLayout = new QHBoxLayout(infoWidget);
    infoLayout->setObjectName(QStringLiteral("horizontalLayout"));
    infoLayout->setSpacing(0);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addItem(new QSpacerItem(71, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_info = new QLabel(infoWidget);
    m_info->setObjectName(QStringLiteral("info"));
    m_info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setText(QStringLiteral("内容信息"));
    infoLayout->addWidget(m_info);
    infoLayout->addItem(new QSpacerItem(71, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vbox->addWidget(infoWidget);

    vbox->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *buttonWidget = new QWidget(this);
    buttonWidget->setObjectName(QStringLiteral("buttonWidget"));
    auto *buttonLayout = new QHBoxLayout(buttonWidget);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonLayout->setSpacing(9);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            buttonLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
        auto *b = new QToolButton(buttonWidget);
        b->setObjectName(QStringLiteral("btn_%1").arg(i + 1));
        b->setMinimumSize(100, 30);
        b->setStyleSheet(buttonStyle(i == 0 ? "1" : "255"));
        buttonLayout->addWidget(b);
        m_buttons[i] = b;
    }
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    vbox->addWidget(buttonWidget);
    vbox->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
    Utils::setAppTitle(this);

    for (QToolButton *b : m_buttons)
        b->hide();
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    connect(m_buttons[0], &QToolButton::clicked, this, &StyledMessageBox::on_btn_1_clicked);
    connect(m_buttons[1], &QToolButton::clicked, this, &StyledMessageBox::on_btn_2_clicked);
    connect(m_buttons[2], &QToolButton::clicked, this, &StyledMessageBox::on_btn_3_clicked);

    setMinButtonVisible(false);
    setMaxButtonVisible(false);
    m_info->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));

    if (QWidget *main = zor::widgets::anchorWindow()) {
        m_mask = new QWidget(main);
        m_mask->setAutoFillBackground(true);
        m_mask->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,180);"));
        m_mask->setGeometry(0, 0, main->width(), main->height());
        m_mask->setFixedSize(main->width(), main->height());
        m_mask->hide();
    }
}

StyledMessageBox::~StyledMessageBox()
{
    delete m_mask.data();
}

QToolButton *StyledMessageBox::button(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[index] : nullptr;
}

void StyledMessageBox::finish(int result)
{
    accept();
    if (m_mask)
        m_mask->hide();
    m_result = result;
}

void StyledMessageBox::on_btn_1_clicked()
{
    finish(Button1);
}

void StyledMessageBox::on_btn_2_clicked()
{
    finish(Button2);
}

void StyledMessageBox::on_btn_3_clicked()
{
    finish(Button3);
}

void StyledMessageBox::closeEvent(QCloseEvent *e)
{
    e->accept();
    if (m_mask)
        m_mask->hide();
    m_result = Closed;
}

int StyledMessageBox::showMessage(const QString &title, const QString &text, int buttons,
                                  const QString &text1, const QString &text2, const QString &text3)
{
    StyledMessageBox box(nullptr);
    box.setTitle(title);
    box.m_info->setText(text);
    const int bits[3] = {Button1, Button2, Button3};
    const QString *texts[3] = {&text1, &text2, &text3};
    for (int i = 0; i < 3; ++i) {
        if (buttons & bits[i]) {
            box.m_buttons[i]->setText(QLatin1Char(' ') + *texts[i] + QLatin1Char(' '));
            box.m_buttons[i]->show();
        }
    }

    // Centre over the part of the main window left of its right column.
    if (QWidget *main = zor::widgets::anchorWindow()) {
        const int rightWidth = zor::widgets::anchorRightColumnWidth();
        box.move(main->mapToGlobal(QPoint((main->width() - box.width() - rightWidth) / 2,
                                          (main->height() - box.height()) / 2)));
    }
    if (box.m_mask) {
        box.m_mask->raise();
        box.m_mask->show();
    }
    box.raise();
    box.exec();
    return box.m_result;
}
