#include "LearnSmallWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace replay {

ToolButton::ToolButton(QWidget *parent)
    : QPushButton(parent),
      m_normal(QStringLiteral("res/learncenter/back-normal.png")),
      m_hoverIcon(QStringLiteral("res/learncenter/back-hover.png"))
{
    setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(15);
    setFont(f);
}

void ToolButton::enterEvent(QEvent *event)
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(QColor(m_hover ? "#FF5E50" : "#212831"));
    p.drawPixmap(QRect(5, 5, 20, 20), m_hover ? m_hoverIcon : m_normal);
    p.setFont(font());
    p.drawText(QRect(30, 6, 28, 18), Qt::AlignCenter, m_caption);
}

ListItem::ListItem(int index, const QString &text, QWidget *parent) : QWidget(parent), m_index(index), m_text(text)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 4, 12, 4);
    l->addWidget(new QLabel(text, this));
    setCursor(Qt::PointingHandCursor);
}

void ListItem::mousePressEvent(QMouseEvent *)
{
    emit selectedChanged(m_index, m_text);
}

DropDownBox::DropDownBox(const QStringList &items, QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new ListItem(i, items.at(i), this);
        connect(item, &ListItem::selectedChanged, this, &DropDownBox::selectedChanged);
        l->addWidget(item);
    }
    setStyleSheet(QStringLiteral("background:#FFFFFF;"));
}

LComboBox::LComboBox(const QStringList &items, QWidget *parent)
    : QWidget(parent), m_line(new QLineEdit(this)), m_dropDown(new DropDownBox(items, this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_line->setReadOnly(true);
    if (!items.isEmpty())
        m_line->setText(items.first());
    l->addWidget(m_line);
    m_line->installEventFilter(this);
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_dropDown, &DropDownBox::selectedChanged, this, &LComboBox::onSelectedChanged);
    m_dropDown->hide();
}

QString LComboBox::currentText() const
{
    return m_line->text();
}

void LComboBox::mousePressEvent(QMouseEvent *)
{
    showPopup();
}

void LComboBox::showPopup()
{
    if (m_open) {
        m_dropDown->hide();
        m_open = false;
        return;
    }
    QPoint at = mapToGlobal(QPoint(0, 0));
    at += QPoint(-15, m_line->height() + 4);
    if (!m_animation)
        m_animation = new QPropertyAnimation(m_dropDown, "geometry", this);
    m_animation->stop();
    m_animation->setDuration(150);
    m_animation->setStartValue(QRect(at, QSize(0, 0)));
    m_animation->setEndValue(QRect(at, QSize(330, 126)));
    m_animation->start();
    m_dropDown->show();
    m_open = true;
}

void LComboBox::hidePopup()
{
    m_dropDown->hide();
    m_open = false;
}

void LComboBox::onSelectedChanged(int index, QString text)
{
    m_dropDown->hide();
    m_open = false;
    m_line->setText(text);
    emit selectedChanged(index);
}

}  // namespace replay
