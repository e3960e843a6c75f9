#include "ReplayVideoCtrl.h"

#include "PixmapButton.h"
#include "ReplayLogic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QtDebug>

namespace replay {

// ---- seek bar ----

VideoPrograssBar::VideoPrograssBar(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    loadHandle();
}

void VideoPrograssBar::loadHandle()
{
    m_handle = QPixmap(QStringLiteral("res/replay/videoProgressNormal.png"))
                   .scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void VideoPrograssBar::setValue(float fraction)
{
    m_position = int(width() * fraction);
    update();
}

int VideoPrograssBar::clampX(int x) const
{
    return qBound(0, x, width());
}

void VideoPrograssBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_width = width();
    update();
}

void VideoPrograssBar::enterEvent(QEvent *)
{
    m_hover = true;
    loadHandle();
    update();
}

void VideoPrograssBar::leaveEvent(QEvent *)
{
    m_hover = false;
    loadHandle();
    update();
    emit tooltipChanged(0.0f, QPoint(0, 0), false);
}

void VideoPrograssBar::mousePressEvent(QMouseEvent *event)
{
    const int w = qMax(1, width());
    const int x = clampX(event->pos().x());
    m_position = x;
    update();
    const float f = float(x) / w;
    emit valueChanged(f);
    emit tooltipChanged(f, event->globalPos(), true);
    m_pressed = true;
}

void VideoPrograssBar::mouseMoveEvent(QMouseEvent *event)
{
    const int w = qMax(1, width());
    const int x = clampX(event->pos().x());
    const float f = float(x) / w;
    if (m_pressed) {
        m_position = x;
        update();
    }
    emit tooltipChanged(f, mapToGlobal(QPoint(event->pos().x(), -22)), true);
}

void VideoPrograssBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const int w = qMax(1, width());
    const int x = clampX(event->pos().x());
    m_position = x;
    update();
    emit valueChanged(float(x) / w);
    m_pressed = false;
}

void VideoPrograssBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int H = height();
    const int W = width();
    const int trackTop = 3 * H / 8;
    const int trackH = m_hover ? H / 4 : H / 8;
    p.fillRect(QRect(0, trackTop, W, trackH), QColor(255, 255, 255, 25));
    if (W > 0) {
        m_position = qMax(m_position, 0);
        p.fillRect(QRect(0, trackTop + 1, m_position, trackH), QColor(QStringLiteral("#FF5E50")));
        const int m = (2 * m_position - 1) / 2;
        const int top = (H - m_handle.height()) / 2 - (m_hover ? 0 : 2);
        p.drawPixmap(m - m_handle.height() / 2, top, m_handle);
    }
}

// ---- volume popup ----

Volume::Volume(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(40, 147);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 10);
    m_label = new QLabel(QStringLiteral("50%"), this);
    m_label->setFixedSize(38, 16);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setContentsMargins(0, 4, 0, 0);
    m_label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 204);"));
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setFixedSize(38, 100);
    m_slider->setRange(0, 100);
    m_slider->setValue(50);
    m_slider->setCursor(Qt::PointingHandCursor);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical { width: 4px; background: transparent; border-radius: 2px; }"
        "QSlider::sub-page:vertical { background: rgba(255, 255, 255, 114); border-radius: 2px; }"
        "QSlider::add-page:vertical { background: rgb(255, 94, 80); border-radius: 2px; }"
        "QSlider::handle:vertical { width: 12px; height: 12px; margin: 0 -4px;"
        " border-image: url(res/replay/volumeHandle.png); border-radius: 6px; }"
        "QSlider::handle:vertical:hover { border-image: url(res/replay/volumeHandle.png); }"
        "QSlider::sub-page:vertical:disabled { background: #00009C; }"
        "QSlider::add-page:vertical:disabled { background: #eee; }"
        "QSlider::handle:vertical:disabled { background: #eee; border: 1px solid #aaa; border-radius: 4px; }"));
    layout->addWidget(m_label);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &Volume::onVolumeValueChanged);
    m_background.load(QStringLiteral("res/replay/tip.png"));
}

void Volume::onVolumeValueChanged(int value)
{
    m_lastValue = value;
    m_label->setText(QStringLiteral("%1%").arg(value));
    const int max = m_slider->maximum() <= 0 ? 1 : m_slider->maximum();
    emit volumeChanged(float(value) / max);
}

void Volume::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}

void Volume::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit isSoundWidgetShow(true);
    qApp->installEventFilter(this);
}

void Volume::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit isSoundWidgetShow(false);
    qApp->removeEventFilter(this);
}

bool Volume::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const QRect screenRect(mapToGlobal(QPoint(0, 0)), size());
        if (!screenRect.contains(static_cast<QMouseEvent *>(event)->globalPos())) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- time bubble ----

TooltipBase::TooltipBase(QWidget *parent) : QWidget(parent) {}

void TooltipBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_bubble);
    const int W = width();
    const int H = height();
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, W - 5, H - 5), H / 4.0, H / 4.0);
    QPolygonF arrow;
    arrow << QPointF((W - 12) / 2, H - 5) << QPointF(W / 2, H) << QPointF((W + 12) / 2, H - 5);
    path.addPolygon(arrow);
    p.drawPath(path);
}

TextTooltip::TextTooltip(QWidget *parent) : TooltipBase(parent), m_font(font())
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TextTooltip::setText(const QString &text)
{
    m_text = text;
    const QFontMetrics fm(m_font);
    resize(fm.horizontalAdvance(text) + 37, fm.height() + 13);
    update();
}

void TextTooltip::paintEvent(QPaintEvent *event)
{
    TooltipBase::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_textColor);
    const QFontMetrics fm(m_font);
    p.drawText(QRect(17, 4, fm.horizontalAdvance(m_text), fm.height()), Qt::AlignCenter, m_text);
}

// ---- the bar ----

namespace {
PixmapButton *pictureButton(QWidget *parent, const char *name, const QString &tooltip)
{
    auto *b = new PixmapButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QString());
    b->setProperty("tooltip", tooltip);
    return b;
}
}  // namespace

ReplayVideoCtrl::ReplayVideoCtrl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReplayVideoCtrl"));
    resize(778, 60);
    setMaximumHeight(60);
    auto *vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("verticalLayout"));
    vbox->setSpacing(10);
    vbox->setContentsMargins(0, 0, 0, 8);

    auto *prograss = new QWidget(this);
    prograss->setObjectName(QStringLiteral("videoPrograss"));
    prograss->setCursor(Qt::PointingHandCursor);
    auto *pl = new QHBoxLayout(prograss);
    pl->setObjectName(QStringLiteral("prograssLayout"));
    pl->setSpacing(0);
    pl->setContentsMargins(0, 0, 0, 0);
    m_bar = new VideoPrograssBar(prograss);
    pl->addWidget(m_bar);
    vbox->addWidget(prograss);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(15);
    row->setContentsMargins(9, 0, 9, 0);
    m_play = pictureButton(this, "playPauseBtn", tr("pause"));
    row->addWidget(m_play);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_time = new QLabel(QStringLiteral("00:00 / 00:00"), this);
    m_time->setObjectName(QStringLiteral("timeStr"));
    m_time->setStyleSheet(QStringLiteral("color: rgb(153, 153, 153);"));
    row->addWidget(m_time);
    row->addItem(new QSpacerItem(397, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_speed = new QToolButton(this);
    m_speed->setObjectName(QStringLiteral("speedPlay"));
    m_speed->setProperty("tooltip", tr("speed"));
    m_speed->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_speed->setPopupMode(QToolButton::InstantPopup);
    m_speed->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_speed->setAutoRaise(true);
    m_speed->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgb(30, 30, 30); color: white; font: bold 9pt \"Microsoft YaHei\"; }"
        "QToolButton:hover { color: red; } QToolButton::menu-indicator { image: none; }"));
    row->addWidget(m_speed);
    m_refresh = pictureButton(this, "refreshVideo", tr("refresh"));
    m_volumeBtn = pictureButton(this, "volume", tr("volume"));
    m_zoom = pictureButton(this, "full_screen", tr("fullscreen"));
    row->addWidget(m_refresh);
    row->addWidget(m_volumeBtn);
    row->addWidget(m_zoom);
    vbox->addLayout(row);

    m_menu = new QMenu(this);
    QAction *normal = nullptr;
    for (const QString &label : {tr("0.8x"), tr("1x"), tr("1.25x"), tr("1.5x")}) {
        QAction *a = m_menu->addAction(label);
        if (label == QLatin1String("1x"))
            normal = a;
    }
    m_speed->setMenu(m_menu);
    m_speed->setDefaultAction(normal);

    setPlayPicture(true);
    m_refresh->setStatePixmaps(QPixmap(QStringLiteral("res/replay/refresh.png")));
    m_volumeBtn->setStatePixmaps(QPixmap(QStringLiteral("res/replay/voice.png")));
    m_zoom->setStatePixmaps(QPixmap(QStringLiteral("res/replay/zoomIn.png")));

    connect(m_bar, &VideoPrograssBar::valueChanged, this, &ReplayVideoCtrl::onValueChanged);
    connect(m_bar, QOverload<float, QPoint, bool>::of(&VideoPrograssBar::tooltipChanged), this,
            &ReplayVideoCtrl::onShowValueTooltip);
    connect(m_bar, QOverload<QString, QPoint, bool>::of(&VideoPrograssBar::tooltipChanged), this,
            &ReplayVideoCtrl::onShowTooltip);
    connect(m_play, &QPushButton::clicked, this, &ReplayVideoCtrl::onPlayBtnClicked);
    connect(m_refresh, &QPushButton::clicked, this, &ReplayVideoCtrl::onRefreshClicked);
    connect(m_volumeBtn, &QPushButton::clicked, this, &ReplayVideoCtrl::onVolumeClicked);
    connect(m_zoom, &QPushButton::clicked, this, &ReplayVideoCtrl::onZoomClicked);
    connect(m_menu, &QMenu::triggered, this, &ReplayVideoCtrl::onSpeedPlayClicked);

    qApp->installEventFilter(this);
    m_hideTimer.setInterval(1000);
    connect(&m_hideTimer, &QTimer::timeout, this, &ReplayVideoCtrl::onCheckHide);
    m_hideTimer.start();
}

ReplayVideoCtrl::~ReplayVideoCtrl()
{
    qApp->removeEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(m_volume.data()), static_cast<QWidget *>(m_bubble.data())}) {
        if (w) {
            w->disconnect(this);
            w->deleteLater();
        }
    }
}

void ReplayVideoCtrl::setPlayPicture(bool playing)
{
    m_play->setStatePixmaps(QPixmap(playing ? QStringLiteral("res/replay/play.png")
                                            : QStringLiteral("res/replay/pause.png")));
    m_play->setProperty("picture", playing ? QStringLiteral("play") : QStringLiteral("pause"));
}

void ReplayVideoCtrl::setScaledPicture(PixmapButton *button, const QString &file)
{
    const QPixmap strip(file);
    button->setStatePixmaps(
        strip.scaled(4 * button->width(), button->height(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool ReplayVideoCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QRect screenRect(mapToGlobal(QPoint(0, 0)), size());
        if (screenRect.contains(static_cast<QMouseEvent *>(event)->globalPos())) {
            m_idle = 0;
            show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReplayVideoCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(17, 25, 30));
}

void ReplayVideoCtrl::onDurationChange(int duration)
{
    m_duration = duration;
}

void ReplayVideoCtrl::onVideoStartPlay()
{
    setPlayPicture(true);
}

void ReplayVideoCtrl::onPlayerFinished()
{
    setPlayPicture(false);
    m_bar->setValue(1);
    m_position = m_duration;
    m_time->setText(replay::timeLabel(m_duration, m_duration));
}

void ReplayVideoCtrl::onProgressBarChange(float schedule, int duration)
{
    m_bar->setValue(duration > 0 ? schedule / duration : 0.0f);
    m_position = schedule;
    m_time->setText(replay::timeLabel(schedule, duration));
}

void ReplayVideoCtrl::onSetFullScreenState(bool state)
{
    setScaledPicture(m_zoom, state ? QStringLiteral("res/replay/zoomOut.png") : QStringLiteral("res/replay/zoomIn.png"));
    show();
}

void ReplayVideoCtrl::onCheckHide()
{
    if (++m_idle >= 3) {
        hide();
        m_idle = 0;
    }
}

void ReplayVideoCtrl::onValueChanged(float value)
{
    emit valueChanged(m_duration * value);
    if (!m_playing) {
        m_playing = true;
        setPlayPicture(true);
        emit playStatusChanged(true);
    }
}

void ReplayVideoCtrl::onPlayBtnClicked()
{
    m_playing = !m_playing;
    setPlayPicture(m_playing);
    emit playStatusChanged(m_playing);
}

void ReplayVideoCtrl::onRefreshClicked()
{
    emit videoRefresh(m_position);
}

void ReplayVideoCtrl::onVolumeClicked()
{
    if (!m_volume) {
        m_volume = new Volume;
        m_volume->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        connect(m_volume.data(), &Volume::volumeChanged, this, &ReplayVideoCtrl::onVolumeValueChanged);
    }
    m_volume->show();
    if (m_volume->isVisible()) {
        const QPoint at = m_volumeBtn->mapToGlobal(QPoint(0, 0));
        m_volume->move(at.x() - m_volume->width() / 4, at.y() - m_volume->height() - 20);
        m_volume->raise();
    }
}

void ReplayVideoCtrl::onZoomClicked()
{
    emit screenChanged();
}

void ReplayVideoCtrl::onShowTooltip(QString msg, QPoint pos, bool show)
{
    if (!show && !m_bubble)
        return;
    if (!m_bubble)
        m_bubble = new TextTooltip;
    m_bubble->setText(msg);
    m_bubble->adjustSize();
    m_bubble->move(pos.x() - m_bubble->width() / 2, pos.y() - 6);
    m_bubble->raise();
    m_bubble->setVisible(show);
    update();
}

void ReplayVideoCtrl::onShowValueTooltip(float value, QPoint pos, bool show)
{
    if (m_duration <= 0)
        return;
    if (!show && !m_bubble)
        return;
    onShowTooltip(formatTime(qint64(m_duration * value)), pos, show);
}

void ReplayVideoCtrl::onSpeedPlayClicked(QAction *action)
{
    const int code = action ? speedCodeFor(action->text()) : 10;
    if (action)
        m_speed->setDefaultAction(action);
    emit speedPlay(code);
}

void ReplayVideoCtrl::onVolumeValueChanged(float value)
{
    m_volumePicture = value == 0.0f ? QStringLiteral("mute") : QStringLiteral("voice");
    setScaledPicture(m_volumeBtn, QStringLiteral("res/replay/%1.png").arg(m_volumePicture));
    emit volumeChanged(value);
}

}  // namespace replay
