#include "NoteRemovBoardPanel.h"

#include "Utils.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

NoteRemovBoardPanel::NoteRemovBoardPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteRemovBoardPanel"));
    setAttribute(Qt::WA_StyledBackground);
    resize(320, 480);
    setStyleSheet(QStringLiteral("font-size:14px;"));
    setWindowTitle(QCoreApplication::translate("NoteRemovBoardPanel", "Form"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addItem(new QSpacerItem(20, 195, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("widget"));
    middle->setFixedSize(320, 91);
    column->addWidget(middle);
    column->addItem(new QSpacerItem(20, 194, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_takeback = new QPushButton(middle);
    m_takeback->setObjectName(QStringLiteral("takebackBtn"));
    m_takeback->setGeometry(120, 60, 72, 24);
    m_takeback->setText(QCoreApplication::translate("NoteRemovBoardPanel", "笔记收回"));
    connect(m_takeback, &QPushButton::clicked, this, &NoteRemovBoardPanel::on_takebackBtn_clicked);
    auto *text = new QLabel(middle);
    text->setObjectName(QStringLiteral("noteRemovelabel"));
    text->setGeometry(120, 30, 72, 17);
    text->setText(QCoreApplication::translate("NoteRemovBoardPanel", "笔记已被移出"));
    auto *zoom = new QLabel(middle);
    zoom->setObjectName(QStringLiteral("zoomlabel"));
    zoom->setGeometry(150, 0, 20, 20);
    zoom->setMaximumSize(20, 20);

    Utils::installFileQss(QStringLiteral(":/noteremoveboard.qss"), this);
}

void NoteRemovBoardPanel::on_takebackBtn_clicked()
{
    emit notifyTakebackNote();
}
