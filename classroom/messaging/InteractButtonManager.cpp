#include "InteractButtonManager.h"

#include "ChatAreaManager.h"
#include "PixmapButton.h"

#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QPushButton>

namespace {

const char *const kTabStyle =
    "QPushButton {\nborder-radius: 0px;\ncolor:rgba(255,255,255,1);\nfont: bold 12px;}             "
    "QPushButton:checked {             color:rgba(250,84,84,1);}";
const char *const kUnderlineStyle = "QLabel{background-color:rgba(250,84,84,1);}";
const char *const kBadgeStyle =
    "QPushButton {\nborder-radius: 6px;\nheight:14px;\nwidth:20px;\nbackground-color:rgba(250,79,66,1);\n"
    "color:white;\nfont: bold 10px;\nfont-family: 黑体;}";

QPixmap moreNormal()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int x : {7, 15, 23})
        painter.drawRect(x, 15, 3, 3);
    return p;
}

// The badge at the top right of the tab's text, clear of it whatever width
// the system's font gives the text.
QRect badgeGeometry(QPushButton *tab)
{
    constexpr int kWidth = 20, kHeight = 14, kGap = 2, kTop = 3;
    tab->ensurePolished();
    const int textWidth = tab->fontMetrics().horizontalAdvance(tab->text());
    const QRect g = tab->geometry();
    const int x = qMin(g.x() + (g.width() + textWidth) / 2 + kGap, g.right() + 1 - kWidth);
    return QRect(x, g.y() + kTop, kWidth, kHeight);
}

}  // namespace

InteractButtonManager *InteractButtonManager::instance()
{
    static QMutex mutex;
    static InteractButtonManager *manager = nullptr;
    QMutexLocker lock(&mutex);
    if (!manager)
        manager = new InteractButtonManager(nullptr);
    return manager;
}

InteractButtonManager::InteractButtonManager(QObject *) : IPresenter(nullptr)
{
    connect(ChatAreaManager::instance(), &ChatAreaManager::msgCountSig, this, &InteractButtonManager::offlineMsgCount);
}

bool InteractButtonManager::create(const QJsonObject &, QWidget *parent)
{
    m_bar = parent;
    auto *noteBtn = new QPushButton(tr("学生笔记"), parent);
    noteBtn->setObjectName(tr("noteBtn"));
    noteBtn->setStyleSheet(QString::fromUtf8(kTabStyle));
    noteBtn->setGeometry(0, 0, 160, 36);
    noteBtn->setCheckable(true);
    noteBtn->setChecked(true);
    auto *noteLine = new QLabel(parent);
    noteLine->setStyleSheet(QString::fromLatin1(kUnderlineStyle));
    noteLine->setGeometry(56, 34, 48, 2);
    noteLine->show();

    m_chatBtn = new QPushButton(tr("聊天"), parent);
    m_chatBtn->setObjectName(tr("chatBtn"));
    m_chatBtn->setStyleSheet(QString::fromUtf8(kTabStyle));
    m_chatBtn->setGeometry(160, 0, 160, 36);
    m_chatBtn->setCheckable(true);
    m_chatBtn->setChecked(false);
    auto *chatLine = new QLabel(parent);
    chatLine->setStyleSheet(QString::fromLatin1(kUnderlineStyle));
    chatLine->setGeometry(216, 34, 48, 2);
    chatLine->hide();

    m_badge = new QPushButton(parent);
    m_badge->setStyleSheet(QString::fromUtf8(kBadgeStyle));
    m_badge->setGeometry(badgeGeometry(m_chatBtn));
    m_badge->hide();

    connect(noteBtn, &QPushButton::clicked, this, [=] {
        noteBtn->setChecked(true);
        noteLine->show();
        m_chatBtn->setChecked(false);
        chatLine->hide();
        emit switchNoteArea();
    });
    connect(m_chatBtn, &QPushButton::clicked, this, [=] {
        noteBtn->setChecked(false);
        noteLine->hide();
        m_chatBtn->setChecked(true);
        chatLine->show();
        m_badge->hide();
        emit switchChatArea();
    });
    return true;
}

void InteractButtonManager::offlineMsgCount(int count)
{
    if (!m_badge)
        return;
    m_badge->setText(count > 99 ? QStringLiteral("99+") : QString::number(count));
    m_badge->show();
}

void InteractButtonManager::addButton(QPushButton *btn, int priority)
{
    if (btn)
        connect(btn, &QPushButton::clicked, &m_menu, &QMenu::hide);
    m_buttons.insert(Entry{btn, priority, m_count});
    ++m_count;
    layoutBar();
}

void InteractButtonManager::place(QWidget *w, QWidget *parent, const QPoint &centre)
{
    w->setParent(parent);
    w->move(centre.x() - w->width() / 2, centre.y() - w->height() / 2);
    w->show();
    w->raise();
}

void InteractButtonManager::layoutBar()
{
    if (m_count == 0 || !m_bar)
        return;
    const int d = qMin(m_count + 1, 7);
    int k = 0;
    int a = 0;
    for (const Entry &e : m_buttons) {
        ++k;
        QPushButton *b = e.button;
        if (k <= 5) {
            if (b)
                place(b, m_bar, QPoint(k * 320 / d, 24));
        } else if (m_count == 6) {
            if (b)
                place(b, m_bar, QPoint(274, 24));
        } else {
            // The last button of the order sits at the top of the menu.
            if (b) {
                b->setParent(&m_menu);
                b->move(0, (m_count - 6 - a) * 32);
                b->show();
                b->raise();
            }
            ++a;
        }
    }
    if (m_count >= 7) {
        if (!m_more) {
            m_more = new PixmapButton();
            m_more->setObjectName(QStringLiteral("moreBtn"));
            const QPixmap normal = moreNormal();
            QPixmap hover(32, 32);
            hover.fill(QColor(255, 255, 255, 25));
            QPainter(&hover).drawPixmap(0, 0, normal);
            m_more->setNormalPixmap(normal);
            m_more->setHoverPixmap(hover);
            m_more->setPressedPixmap(normal);
            connect(m_more, &QPushButton::clicked, this, &InteractButtonManager::showMenu);
        }
        place(m_more, m_bar, QPoint(274, 24));
    }
}

QPoint InteractButtonManager::menuPosition(const QPoint &moreTopLeft) const
{
    return QPoint(moreTopLeft.x(), moreTopLeft.y() - m_count * 30 + 155);
}

void InteractButtonManager::showMenu()
{
    m_menu.setFixedSize(32, (m_count - 5) * 32);
    m_menu.exec(menuPosition(m_more->mapToGlobal(QPoint(0, 0))));
}
