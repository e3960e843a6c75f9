#include "SystemMenu.h"

#include "AboutDialog.h"
#include "WebMainWindow.h"
#include "WebWindowHooks.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kRowHeight = 50;
}

SystemMenu::SystemMenu(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // One menu per click: it goes away when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QWidget{border-radius:10px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    m_list = new QListWidget(this);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{background:rgba(76,76,76,1);border:none;outline:none;}"
        "QListWidget::item{border-bottom:1px solid #FF444444;}"
        "QListWidget::item:hover,QListWidget::item:selected{background:rgba(255,255,255,0.1);}"));
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListWidget::itemClicked, this, &SystemMenu::onItemClicked);

    addRow(QStringLiteral("res/learncenter/menu/icon_update.png"), QStringLiteral("检查更新"), "");
    addRow(QStringLiteral("res/learncenter/menu/icon_about.png"), QStringLiteral("关于我们"), "menu_change_user");

    setFixedSize(200, m_list->count() * kRowHeight + 30);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 19, 11, 11);
    layout->addWidget(m_list);
}

void SystemMenu::addRow(const QString &icon, const QString &text, const char *textName)
{
    const QPixmap picture(icon);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("menuItem"));
    auto *iconLabel = new QLabel(row);
    iconLabel->setPixmap(picture);
    iconLabel->setFixedSize(picture.size());
    auto *textLabel = new QLabel(text, row);
    if (*textName)
        textLabel->setObjectName(QLatin1String(textName));
    textLabel->setStyleSheet(QStringLiteral("color:rgba(255,255,255,1)"));
    textLabel->setFixedHeight(picture.height());
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(iconLabel);
    layout->addWidget(textLabel);
    layout->addStretch();
    auto *item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(176, kRowHeight));
    m_list->setItemWidget(item, row);
}

void SystemMenu::popupAt(const QPoint &globalPos)
{
    move(globalPos);
    show();
}

void SystemMenu::execAbout()
{
    auto *about = new AboutDialog(nullptr);
    about->setTitle(QStringLiteral("关于我们"), QStringLiteral("color: #000000;"));
    about->setFixedSize(492, 355);
    about->exec();
}

void SystemMenu::onItemClicked()
{
    const int row = m_list->currentRow();
    close();
    if (row == 1)
        execAbout();
    else if (row == 0)
        WebWindowHooks::instance().checkUpdate(WebMainWindow::mainWindow());
}

void SystemMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(76, 76, 76, 1));
    painter.drawRoundedRect(QRect(10, 18, width() - 20, height() - 28), 8, 8);
    QPainterPath arrow;
    arrow.moveTo(width() - 47, 19);
    arrow.lineTo(width() - 38, 10);
    arrow.lineTo(width() - 29, 19);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(76, 76, 76));
}
