#include "ReplayOverlays.h"

#include "PixmapButton.h"
#include "ReplayDataDownLoader.h"
#include "ReplayPlayPage.h"
#include "StudentCentreWindow.h"

#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

namespace replay {

namespace {
// The student-centre window when the replay is one of its pages.
MainWindow *centreHolding(QWidget *w)
{
    MainWindow *centre = MainWindow::instance();
    return centre && centre->isAncestorOf(w) ? centre : nullptr;
}
}  // namespace

// ---- title bar ----

RoomTitleWidget::RoomTitleWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RoomTitleWidget"));
    resize(1280, 62);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    stack->addWidget(page);
    stack->setCurrentIndex(0);
    grid->addWidget(stack);

    auto *row = new QHBoxLayout(page);
    row->setObjectName(QStringLiteral("horizontalLayout_6"));
    row->setSpacing(0);
    row->setContentsMargins(10, 0, 20, 0);
    auto *back = new QPushButton(QStringLiteral("返回  "), page);
    back->setObjectName(QStringLiteral("goback"));
    back->setIcon(QIcon(QStringLiteral("res/replay/goback.png")));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("border: 1px solid transparent; background: transparent;"
                                       " color: rgb(153, 153, 153); font: 13px \"Microsoft YaHei\";"));
    back->setMinimumSize(0, 0);
    back->setMaximumSize(0, 16777215);
    row->addWidget(back);
    row->addItem(new QSpacerItem(956, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *box = new QWidget(page);
    box->setObjectName(QStringLiteral("widget_4"));
    box->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0);"));
    auto *buttons = new QHBoxLayout(box);
    buttons->setObjectName(QStringLiteral("horizontalLayout_5"));
    buttons->setSpacing(20);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto make = [&](const char *name, const char *file) {
        auto *b = new PixmapButton(box);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(16, 16);
        b->setStatePixmaps(QPixmap(QString::fromLatin1(file)));
        buttons->addWidget(b);
        return b;
    };
    m_min = make("minBtn", "res/replay/min.png");
    m_max = make("maxBtn", "res/replay/max.png");
    m_close = make("closeBtn", "res/replay/close.png");
    row->addWidget(box);

    connect(m_min, &QPushButton::clicked, this, &RoomTitleWidget::sigMinWindow);
    connect(m_max, &QPushButton::clicked, this, &RoomTitleWidget::sigMaxWindow);
    connect(m_close, &QPushButton::clicked, this, &RoomTitleWidget::sigCloseWindow);
}

void RoomTitleWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(33, 33, 38));
}

void RoomTitleWidget::mousePressEvent(QMouseEvent *event)
{
    m_press = event->pos();
}

void RoomTitleWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_press = QPoint(0, 0);
}

void RoomTitleWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragEnabled || m_press == QPoint(0, 0))
        return;
    const QPoint d = event->pos() - m_press;
    if (MainWindow *centre = centreHolding(this)) {
        // The page moves with the window that holds it.
        centre->onMoved(d.x(), d.y());
        emit posChanged();
        return;
    }
    emit posChanged();
    emit sigMoveWindow(d.x(), d.y());
}

void RoomTitleWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    if (MainWindow *centre = centreHolding(this)) {
        centre->onMax();
        emit posChanged();
    }
}

// ---- frame animation ----

SequenceFrame::SequenceFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

SequenceFrame::~SequenceFrame()
{
    if (m_timer)
        m_timer->stop();
}

void SequenceFrame::loadFrames(const QString &folder, const QString &prefix)
{
    if (m_timer)
        m_timer->stop();
    hide();
    m_frames.clear();
    const int n = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    for (int i = 1; i <= n; ++i)
        m_frames.append(QPixmap(QStringLiteral("%1/%2%3.png").arg(folder, prefix).arg(i)));
}

void SequenceFrame::start()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(100);
        connect(m_timer, &QTimer::timeout, this, &SequenceFrame::onTimeOut);
    }
    if (!m_timer->isActive())
        m_timer->start();
    show();
}

void SequenceFrame::stop()
{
    if (m_timer)
        m_timer->stop();
    hide();
}

void SequenceFrame::onTimeOut()
{
    if (m_frames.isEmpty())
        return;
    m_current = m_frames.at(m_index);
    m_index = (m_index + 1) % m_frames.size();
    update();
}

void SequenceFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_current);
}

// ---- overlay ----

VideoLoading::VideoLoading(QWidget *owner) : QWidget(owner, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("VideoLoading"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    resize(950, 615);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    const struct { const char *name; int r, c; } empties[] = {
        {"widget_undefine_1", 0, 1}, {"widget_undefine", 1, 0}, {"widget_undefine_2", 1, 2}, {"widget_undeifne_3", 2, 1}};
    for (const auto &e : empties) {
        auto *w = new QWidget(this);
        w->setObjectName(QLatin1String(e.name));
        grid->addWidget(w, e.r, e.c);
    }
    for (int i = 0; i < 3; ++i) {
        grid->setRowStretch(i, 1);
        grid->setColumnStretch(i, 1);
        grid->setRowMinimumHeight(i, 1);
        grid->setColumnMinimumWidth(i, 1);
    }
    auto *centre = new QHBoxLayout;
    centre->setObjectName(QStringLiteral("horizontalLayout"));
    centre->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    centre->addWidget(m_stack);
    grid->addLayout(centre, 1, 1);

    const QString text = QStringLiteral("font-size: 14px; font-family: \"Microsoft Yahei\"; font-weight: 400;"
                                        " color: rgba(255, 255, 255, 0.85);");
    // 0: the animation
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *g2 = new QGridLayout(page);
    g2->setObjectName(QStringLiteral("gridLayout_2"));
    g2->setSpacing(0);
    g2->setContentsMargins(0, 0, 0, 0);
    m_loading = new SequenceFrame(page);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(100, 100);
    g2->addWidget(m_loading);
    // 1: message and retry (not selected by the replay window)
    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    auto *v3 = new QVBoxLayout(page2);
    v3->setSpacing(24);
    v3->setContentsMargins(0, 10, 0, 0);
    auto *message = new QLabel(page2);
    message->setObjectName(QStringLiteral("message"));
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(text);
    v3->addWidget(message);
    auto *h3 = new QHBoxLayout;
    auto *retry = new QPushButton(QStringLiteral("重试"), page2);
    retry->setObjectName(QStringLiteral("retry"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFixedSize(100, 27);
    retry->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 14px; font-weight: 400;"
                                        " height: 27px; border-radius: 13px; background-color: rgba(246,83,69); }"
                                        "QPushButton:hover { background-color: rgb(247, 117, 106); }"));
    h3->addStretch();
    h3->addWidget(retry);
    h3->addStretch();
    v3->addLayout(h3);
    v3->addStretch();
    connect(retry, &QPushButton::clicked, this, &VideoLoading::notifyRetryClicked);
    // 2: replay again
    auto *page3 = new QWidget;
    page3->setObjectName(QStringLiteral("page_3"));
    auto *h4 = new QHBoxLayout(page3);
    h4->setSpacing(10);
    h4->setContentsMargins(0, 0, 0, 0);
    h4->addStretch();
    auto *v = new QVBoxLayout;
    v->setSpacing(20);
    m_replay = new PixmapButton(page3);
    m_replay->setObjectName(QStringLiteral("rePlay"));
    m_replay->setStatePixmaps(QPixmap(QStringLiteral("res/replay/rePlay.png")));
    auto *tips = new QLabel(QStringLiteral("重播"), page3);
    tips->setObjectName(QStringLiteral("tips"));
    tips->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    tips->setStyleSheet(text);
    v->addWidget(m_replay, 3, Qt::AlignHCenter);
    v->addWidget(tips, 1);
    h4->addLayout(v);
    h4->addStretch();
    connect(m_replay, &QPushButton::clicked, this, &VideoLoading::notifyReplayClicked);

    for (QWidget *w : {page, page2, page3, static_cast<QWidget *>(m_loading)})
        w->setAttribute(Qt::WA_TranslucentBackground);
    m_stack->addWidget(page);
    m_stack->addWidget(page2);
    m_stack->addWidget(page3);
    m_stack->setCurrentIndex(0);
    m_loading->loadFrames(QStringLiteral("res/replay/loading"), QStringLiteral("loading_"));
}

int VideoLoading::currentPage() const
{
    return m_stack->currentIndex();
}

void VideoLoading::showLoading()
{
    m_background = QColor(0, 0, 0, 255);
    m_stack->setCurrentIndex(0);
    m_loading->start();
    show();
    update();
}

void VideoLoading::showReplayAgain()
{
    m_background = QColor(0, 0, 0, 114);
    m_stack->setCurrentIndex(2);
    m_loading->stop();
    show();
    update();
}

void VideoLoading::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stack->currentIndex() == 0)
        m_loading->start();
}

void VideoLoading::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_loading->stop();
}

void VideoLoading::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), m_background);
}

}  // namespace replay
