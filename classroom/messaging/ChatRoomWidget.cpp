#include "ChatRoomWidget.h"

#include "ChatAreaManager.h"
#include "ChatRoomBoxWidget.h"
#include "PixmapButton.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

void zeroMargins(QLayout *l)
{
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------

ChatScrollArea::ChatScrollArea(QWidget *parent) : QScrollArea(parent)
{
    QPixmap pix(QStringLiteral(":/chat/messageBox.png"));
    {
        QPainter p(&pix);
        p.drawPixmap(pix.width() - 20, 4, QPixmap(QStringLiteral(":/chat/arrow.png")));
        QFont f(QStringLiteral("Microsoft YaHei"));
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawText(QRect(0, 0, pix.width() - 20, pix.height()), Qt::AlignRight | Qt::AlignVCenter, tr("Message"));
    }
    m_hint = new PixmapButton(this);
    m_hint->setObjectName(QStringLiteral("newMessageHint"));
    m_hint->setNormalPixmap(pix);
    m_hint->setPressedPixmap(pix);
    m_hint->setHoverPixmap(Utils::alphaPixmap(pix, 168));
    m_hint->hide();
    connect(m_hint, &QPushButton::clicked, this, &ChatScrollArea::showMoreClick);
}

void ChatScrollArea::setHintVisible(bool visible)
{
    m_hint->setVisible(visible);
    m_hint->move(width() - m_hint->width(), height() - m_hint->height());
    if (visible)
        m_hint->raise();
}

void ChatScrollArea::showMoreClick()
{
    setHintVisible(false);
    emit enterChange(false);
}

void ChatScrollArea::enterEvent(QEvent *e)
{
    m_mouseInside = true;
    emit enterChange(true);
    QScrollArea::enterEvent(e);
}

void ChatScrollArea::leaveEvent(QEvent *e)
{
    m_mouseInside = false;
    emit enterChange(false);
    QScrollArea::leaveEvent(e);
}

// ---------------------------------------------------------------------------

ChatTextEdit::ChatTextEdit(QWidget *parent) : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &ChatTextEdit::onTextChanged);
    installEventFilter(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pasted rich text would otherwise carry its markup into the message.
    setAcceptRichText(false);
}

bool ChatTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        emit enterPressed();
        return true;
    }
    return QTextEdit::eventFilter(watched, event);
}

void ChatTextEdit::onTextChanged()
{
    const QString text = toPlainText();
    const int len = text.size();
    if (len > 200) {
        // The excess is what was just typed or pasted, before the cursor.
        const int pos = textCursor().position();
        const int from = qMax(0, pos - len + 200);
        const QString kept = text.left(from) + text.mid(pos);
        const QSignalBlocker block(this);
        setPlainText(kept);
        QTextCursor c = textCursor();
        c.setPosition(qMin(from, kept.size()));
        setTextCursor(c);
    }
    int rows = 1;
    if (!toPlainText().isEmpty()) {
        document()->size();
        const QTextBlock last = document()->lastBlock();
        rows = last.layout() ? qMax(1, last.layout()->lineCount()) : 1;
    }
    if (rows != m_rows)
        emit rowsChanged(rows);
    m_rows = rows;
}

// ---------------------------------------------------------------------------

ChatRoomWidget::ChatRoomWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChatRoomWidget"));
    resize(320, 327);
    setStyleSheet(QStringLiteral("background-color:#00000000;\nborder: 0px solid;"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    column->setContentsMargins(0, 0, 0, 7);

    m_scrollArea = new ChatScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, 320, 200);
    m_contents->setStyleSheet(QStringLiteral("background-color:rgba(52,52,52,1);"));
    m_msgBoxLayout = new QVBoxLayout(m_contents);
    m_msgBoxLayout->setObjectName(QStringLiteral("msgBoxLayout"));
    zeroMargins(m_msgBoxLayout);
    m_msgBoxLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_msgBoxLayout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(m_contents);
    column->addWidget(m_scrollArea);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("bottonWidget"));
    m_bottom->setMinimumSize(0, 56);
    m_bottom->setMaximumSize(16777215, 120);
    auto *bottomRow = new QHBoxLayout(m_bottom);
    bottomRow->setObjectName(QStringLiteral("horizontalLayout"));
    zeroMargins(bottomRow);
    m_inputWidget = new QWidget(m_bottom);
    m_inputWidget->setObjectName(QStringLiteral("inputWidget"));
    m_inputWidget->setMinimumSize(288, 32);
    m_inputWidget->setMaximumSize(288, 120);
    m_inputWidget->setAttribute(Qt::WA_StyledBackground);
    m_inputWidget->setStyleSheet(QStringLiteral(
        "#inputWidget{background-color: rgba(37, 37, 37, 1);border-radius: 2px;border: 1px solid rgba(68, 68, 68, 1);}"));
    bottomRow->addWidget(m_inputWidget);
    bottomRow->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *inputRow = new QHBoxLayout(m_inputWidget);
    inputRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    inputRow->setSpacing(0);
    inputRow->setContentsMargins(16, 0, 6, 0);
    m_input = new ChatTextEdit(m_inputWidget);
    m_input->setObjectName(QStringLiteral("msgInput"));
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_input->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    m_input->setProperty("placeholderText", tr("#pleaseinput"));
    m_sendBtn = new PixmapButton(m_inputWidget);
    m_sendBtn->setObjectName(QStringLiteral("sendBtn"));
    m_sendBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_sendBtn->setFixedSize(30, 30);
    inputRow->addWidget(m_input);
    inputRow->addWidget(m_sendBtn);
    column->addWidget(m_bottom);

    m_bottom->setFixedHeight(m_oneRowHeight);
    m_inputWidget->setFixedHeight(m_oneRowHeight);
    m_input->setFixedHeight(m_oneRowHeight - m_textMargin);
    m_input->setAlignment(Qt::AlignBottom);

    const QPixmap send(QStringLiteral(":/chat/send.png"));
    m_sendBtn->setNormalPixmap(send);
    m_sendBtn->setFixedSize(30, 30);
    m_sendBtn->setHoverPixmap(Utils::alphaPixmap(send, 191));
    m_sendBtn->setPressedPixmap(send);
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    Utils::installFileQss(QCoreApplication::applicationDirPath() + QStringLiteral("/resources/qss/scrollbar.qss"), bar);
    bar->setCursor(Qt::PointingHandCursor);

    connect(m_input, &ChatTextEdit::enterPressed, this, &ChatRoomWidget::onSendRequest);
    connect(m_input, &ChatTextEdit::rowsChanged, this, &ChatRoomWidget::onInputRowsChanged);
    connect(m_sendBtn, &QPushButton::clicked, this, &ChatRoomWidget::onSendRequest);
    connect(m_scrollArea, &ChatScrollArea::enterChange, this, &ChatRoomWidget::enterDo);
    connect(bar, &QScrollBar::valueChanged, this, &ChatRoomWidget::scrollValueChanged);
    connect(&m_taskTimer, &QTimer::timeout, this, &ChatRoomWidget::taskTimeOut);
    m_taskTimer.setInterval(1);
    m_taskTimer.setSingleShot(true);
}

int ChatRoomWidget::pendingCount() const
{
    QMutexLocker lock(const_cast<QMutex *>(&m_roomMutex));
    return m_pending.size();
}

void ChatRoomWidget::onSendRequest()
{
    const QString text = m_input->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    // The text leaves the input only once it is on its way: after a failed
    // send the student still has it (the session's toast says why).
    if (!ChatAreaManager::instance()->sendChatMessage(text))
        return;
    m_input->clear();
    addMessage(QStringLiteral("t_"), ChatAreaManager::instance()->ownName(), text, true);
}

void ChatRoomWidget::addMessage(const QString &nick, const QString &name, const QString &msg, bool own)
{
    QMutexLocker lock(&m_roomMutex);
    while (m_pending.size() >= 200)
        m_pending.removeFirst();
    m_pending.append(ChatTask{nick, name, msg, own});
    if (!scheduleNext())
        m_scrollArea->setHintVisible(true);
}

bool ChatRoomWidget::scheduleNext()
{
    if (!m_pending.isEmpty() && !m_taskTimer.isActive()
        && (m_contents->height() < height() || !m_scrollArea->isMouseInside() || m_follow)) {
        m_taskTimer.start();
        return true;
    }
    m_scrollArea->setHintVisible(false);
    m_follow = false;
    return false;
}

void ChatRoomWidget::taskTimeOut()
{
    QMutexLocker lock(&m_roomMutex);
    if (m_pending.isEmpty())
        return;
    solveTask(m_pending.takeFirst());
    scheduleNext();
}

void ChatRoomWidget::solveTask(ChatTask task)
{
    while (m_shown.size() >= 100) {
        ChatRoomBoxWidget *old = m_shown.takeFirst();
        m_msgBoxLayout->removeWidget(old);
        old->hide();
        if (m_pool.size() >= 200)
            old->deleteLater();
        else
            m_pool.append(old);
    }
    if (m_pool.isEmpty())
        m_pool.append(new ChatRoomBoxWidget(this));
    ChatRoomBoxWidget *bubble = m_pool.takeFirst();
    bubble->setMsg(task.name, task.msg, task.own, 0);
    bubble->setProperty("nick", task.nick);
    // Into the list first, then shown: a visible widget moved into the list
    // is shown again only by a queued call, so it would be hidden for a moment.
    m_msgBoxLayout->insertWidget(m_msgBoxLayout->count() - 1, bubble);
    bubble->show();
    m_shown.append(bubble);

    if (!m_scrollArea->isMouseInside() || m_follow) {
        QPointer<ChatRoomWidget> self(this);
        QPointer<ChatRoomBoxWidget> shown(bubble);
        QTimer::singleShot(100, this, [self, shown] {
            if (self && shown)
                self->m_scrollArea->ensureWidgetVisible(shown, 50, 50);
        });
    }
}

void ChatRoomWidget::addHistoryMessage(const QString &nick, const QString &name, const QString &msg, qint64 time,
                                       bool own)
{
    Q_UNUSED(nick)
    auto *bubble = new ChatRoomBoxWidget(this);
    bubble->setHistoryItemMsg(name, msg, own, time);
    m_msgBoxLayout->insertWidget(0, bubble);
    if (m_lastHistory)
        m_lastHistory->setTimeVisible(m_lastHistory->isSelf() != bubble->isSelf());
    m_lastHistory = bubble;
}

void ChatRoomWidget::enterDo(bool enter)
{
    if (enter)
        return;
    QMutexLocker lock(&m_roomMutex);
    m_follow = true;
    scheduleNext();
}

void ChatRoomWidget::onInputRowsChanged(int rows)
{
    const int old = m_bottom->height();
    int rowHeight = m_oneRowHeight;
    if (rows >= 5) {
        rowHeight = m_largestHeight;
    } else if (rows >= 2) {
        rowHeight = qRound(m_input->document()->size().height()) + m_textMargin;
    }
    m_bottom->setFixedHeight(rowHeight);
    m_inputWidget->setFixedHeight(rowHeight);
    m_input->setFixedHeight(rowHeight - m_textMargin);
    const int delta = rowHeight - old;
    m_bottom->move(0, m_bottom->y() - delta / 2);
    emit moveInputWidget(delta);
}

// ---------------------------------------------------------------------------

ChatAreaWidget::ChatAreaWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChatAreaWidget"));
    resize(320, 300);
    setStyleSheet(QStringLiteral("background-color:rgba(52,52,52,1);\nborder: 0px solid;"));
    setWindowTitle(tr("Form"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    zeroMargins(column);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    column->addWidget(content);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(content);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_room = new ChatRoomWidget(m_stack);
    m_room->setObjectName(QStringLiteral("chatWidget"));
    auto *page2 = new QWidget(m_stack);
    page2->setObjectName(QStringLiteral("page_2"));
    m_stack->addWidget(m_room);
    m_stack->addWidget(page2);
    m_stack->setCurrentWidget(m_room);
    contentColumn->addWidget(m_stack);

    if (parent) {
        auto *holder = new QHBoxLayout(parent);
        zeroMargins(holder);
        holder->addWidget(this);
    }
    connect(m_room, &ChatRoomWidget::scrollValueChanged, this, &ChatAreaWidget::scrollValueChanged);
    connect(m_room, &ChatRoomWidget::moveInputWidget, this, &ChatAreaWidget::onRepaintRect);
}

void ChatAreaWidget::addMessage(const QString &nick, const QString &name, const QString &msg, bool own)
{
    m_room->addMessage(nick, name, msg, own);
}

void ChatAreaWidget::addHistoryMessage(const QString &nick, const QString &name, const QString &msg, qint64 time,
                                       bool own)
{
    m_room->addHistoryMessage(nick, name, msg, time, own);
}

void ChatAreaWidget::scrollToBottom()
{
    m_room->scrollArea()->verticalScrollBar()->setValue(m_room->contents()->height());
}

void ChatAreaWidget::onRepaintRect(int offset)
{
    if (offset != 0) {
        m_inputAreaHeight += offset;
        update();
    }
}

void ChatAreaWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), Qt::transparent);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(QStringLiteral("#19FFFFFF")));
    p.drawRect(0, 40, w, h - 41);
    p.drawLine(0, h - m_inputAreaHeight, w, h - m_inputAreaHeight);
    p.drawLine(0, 39, w, 39);
    p.setPen(QPen(QColor(QStringLiteral("#4A82F7")), 2));
    p.drawLine(20, 39, 90, 39);
}
