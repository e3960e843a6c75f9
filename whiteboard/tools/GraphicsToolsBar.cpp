#include "GraphicsToolsBar.h"

#include "ColorPopups.h"

#include <QHBoxLayout>
#include <QSpacerItem>

GraphicsToolsBar::GraphicsToolsBar(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GraphicsToolsBar"));
    setMinimumSize(960, 40);
    setMaximumSize(960, 40);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftTools"));
    m_left = new QHBoxLayout(left);
    m_left->setObjectName(QStringLiteral("leftButtonLayout"));
    m_left->setSpacing(12);
    m_left->setContentsMargins(12, 0, 0, 0);
    outer->addWidget(left);
    m_drawTools = new GraphicsToolSetting(this);
    m_drawTools->setObjectName(QStringLiteral("drawTools"));
    m_drawTools->setMinimumSize(220, 0);
    m_drawTools->setMaximumSize(220, 16777215);
    // On the bar's own dark ground, without the menu frame a style sheet
    // above would give it, and in one row: the bar is 40 pixels high.
    m_drawTools->setStyleSheet(QStringLiteral("background-color:#343434; color: white; border: none;"));
    // Embedded: a child widget, not a pop-up.
    m_drawTools->setWindowFlags(Qt::Widget);
    m_drawTools->setSingleRow();
    outer->addWidget(m_drawTools);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("rightTools"));
    m_right = new QHBoxLayout(right);
    m_right->setObjectName(QStringLiteral("rightButtonLayout"));
    m_right->setSpacing(12);
    m_right->setContentsMargins(0, 0, 0, 0);
    m_right->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(right);
    setWindowTitle(tr("Form"));
    if (parent) {
        auto *holder = new QHBoxLayout(parent);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->setSpacing(0);
        holder->addWidget(this);
        holder->addStretch(1);
    }
}

void GraphicsToolsBar::addTool(QWidget *widget, bool left)
{
    if (!widget)
        return;
    widget->setParent(this);
    if (left)
        m_left->addWidget(widget);
    else
        m_right->insertWidget(m_right->count() - 1, widget);
}

void GraphicsToolsBar::addSeparator(bool left)
{
    auto *sep = new QWidget(this);
    sep->setFixedSize(1, 24);
    sep->setStyleSheet(QStringLiteral("background-color:#19ffffff;"));
    addTool(sep, left);
}

QColor GraphicsToolsBar::currentColor() const { return m_drawTools->currentColor(); }
QColor GraphicsToolsBar::brushColor() const { return m_drawTools->brushColor(); }

void GraphicsToolsBar::setToolSpacing(int spacing)
{
    m_left->setSpacing(spacing);
    m_right->setSpacing(spacing);
    m_left->setContentsMargins(0, 0, 0, 0);
}
