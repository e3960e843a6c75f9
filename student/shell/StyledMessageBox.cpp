#include "StyledMessageBox.h"

#include "PaintedButton.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

struct StyledMessageBox::Form {
    QWidget *root = nullptr;
    QLabel *info = nullptr;
    PaintedButton *btn1 = nullptr;
    PaintedButton *btn2 = nullptr;

    void setupUi(QWidget *area)
    {
        auto *outer = new QVBoxLayout(area);
        outer->setContentsMargins(0, 0, 0, 0);
        root = new QWidget(area);
        root->setObjectName(QStringLiteral("StyledMessageBox"));
        root->setStyleSheet(QStringLiteral("font-size:14px;"));
        outer->addWidget(root);

        auto *v = new QVBoxLayout(root);
        v->setSpacing(0);
        v->setContentsMargins(0, 0, 0, 30);
        auto *row2 = new QHBoxLayout;
        row2->setObjectName(QStringLiteral("horizontalLayout_2"));
        row2->addItem(new QSpacerItem(71, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        info = new QLabel(root);
        info->setObjectName(QStringLiteral("info"));
        info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        info->setStyleSheet(QStringLiteral("color:rgb(65, 65, 65);font-size:14px;font-family:\"Microsoft YaHei\";"));
        info->setAlignment(Qt::AlignCenter);
        info->setWordWrap(false);
        info->setText(QStringLiteral("内容信息"));
        row2->addWidget(info);
        row2->addItem(new QSpacerItem(71, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        v->addLayout(row2);

        auto *row4 = new QHBoxLayout;
        row4->setObjectName(QStringLiteral("horizontalLayout_4"));
        row4->setSpacing(40);
        row4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btn1 = new PaintedButton(root);
        btn1->setObjectName(QStringLiteral("btn_1"));
        btn2 = new PaintedButton(root);
        btn2->setObjectName(QStringLiteral("btn_2"));
        for (PaintedButton *b : {btn1, btn2}) {
            b->setMinimumSize(100, 32);
            b->setCursor(Qt::PointingHandCursor);
            row4->addWidget(b);
        }
        row4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        v->addLayout(row4);
    }
};

StyledMessageBox::StyledMessageBox(QWidget *parent)
    : CustomDialogBase(parent)
    , m_box(new Form)
{
    m_box->setupUi(centralWidget());
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    setFixedSize(436, 236);
    m_box->btn1->hide();
    m_box->btn2->hide();
    m_box->btn1->setButtonStyle(PaintedButton::Red);
    m_box->btn2->setButtonStyle(PaintedButton::White);
    // Connected by hand: the kit builds its forms in code, so the automatic
    // on_<name>_clicked wiring would not find the buttons at construction.
    connect(m_box->btn1, &QPushButton::clicked, this, &StyledMessageBox::on_btn_1_clicked);
    connect(m_box->btn2, &QPushButton::clicked, this, &StyledMessageBox::on_btn_2_clicked);
    m_box->info->setTextFormat(Qt::RichText);
    m_box->info->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_box->info->setOpenExternalLinks(false);
    connect(m_box->info, &QLabel::linkActivated, this, &StyledMessageBox::clickedInfo);
}

StyledMessageBox::~StyledMessageBox() = default;

QLabel *StyledMessageBox::infoLabel() const { return m_box->info; }

PaintedButton *StyledMessageBox::button(int id) const
{
    if (id == FirstButton)
        return m_box->btn1;
    if (id == SecondButton)
        return m_box->btn2;
    return nullptr;
}

void StyledMessageBox::setTitleText(const QString &text) { setTitle(text, QStringLiteral("color: #000000;")); }
void StyledMessageBox::setInfoText(const QString &text) { m_box->info->setText(text); }

void StyledMessageBox::setButtonText(int id, const QString &text, bool visible)
{
    if (PaintedButton *b = button(id)) {
        b->setText(text);
        b->setVisible(visible);
    }
}

void StyledMessageBox::setButtonSize(int id, int width, int height)
{
    if (PaintedButton *b = button(id))
        b->setFixedSize(width, height);
}

void StyledMessageBox::on_btn_1_clicked()
{
    m_resultState = FirstButton;
    accept();
}

void StyledMessageBox::on_btn_2_clicked()
{
    m_resultState = SecondButton;
    accept();
}

void StyledMessageBox::closeEvent(QCloseEvent *event)
{
    event->ignore();
    m_resultState = Closed;
    accept();
}
