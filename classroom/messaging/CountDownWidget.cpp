#include "CountDownWidget.h"

#include "NcFramelessHelper.h"
#include "PixmapButton.h"
#include "SoundPlayer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>

QStringList CountDownWidget::digitTexts(int s)
{
    if (s < 0)
        s = 0;
    return {QString::number(s / 600), QString::number((s / 60) % 10), QString::number((s % 60) / 10),
            QString::number(s % 10)};
}

QPushButton *CountDownWidget::addTitleRow(QWidget *owner, const QRect &geometry, const QString &text,
                                          const QString &style)
{
    auto *row = new QWidget(owner);
    row->setGeometry(geometry);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(15, 0, 15, 0);
    auto *title = new QLabel(text, row);
    title->setStyleSheet(style);
    layout->addWidget(title);
    layout->addStretch();
    auto *close = new PixmapButton(row);
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setNormalPixmap(QPixmap(QStringLiteral(":/countdown/close.png")));
    close->setHoverPixmap(QPixmap(QStringLiteral(":/countdown/close_hover.png")));
    layout->addWidget(close);
    return close;
}

QString CountDownWidget::soundPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/") + name;
}

namespace {
// The closing sound repeats until the widget goes; the last-three one plays once.
const char kFinishedSound[] = "countdown_finished.mp3";
const char kLastThreeSound[] = "countdown_last3.mp3";
}  // namespace

void CountDownWidget::prepareSounds()
{
    SoundPlayer::prepare(soundPath(QLatin1String(kFinishedSound)), true);
    SoundPlayer::prepare(soundPath(QLatin1String(kLastThreeSound)), false);
}

CountDownWidget::CountDownWidget(int seconds, QWidget *parent) : QDialog(parent), m_remaining(seconds)
{
    setFixedSize(336, 144);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    auto *frameless = new NcFramelessHelper(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    frameless->attachWidget(this);

    m_closeBtn = addTitleRow(this, QRect(3, 13, 331, 30), tr("Timer"),
                             QStringLiteral("color:white;font-weight:75;font-size:12px;font-family:\"微软雅黑\";"));
    m_closeBtn->hide();

    const int xs[4] = {86, 128, 190, 233};
    const char *names[4] = {"dmLabel", "mLabel", "dsLabel", "sLabel"};
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(18);
    for (int i = 0; i < 4; ++i) {
        m_digits[i] = new QLabel(this);
        m_digits[i]->setObjectName(QLatin1String(names[i]));
        m_digits[i]->setGeometry(xs[i], 76, 21, 31);
        m_digits[i]->setFont(font);
        m_digits[i]->setStyleSheet(QStringLiteral("color:white;"));
        m_digits[i]->setAlignment(Qt::AlignCenter);
    }
    QMetaObject::connectSlotsByName(this);

    connect(&m_timer, &QTimer::timeout, this, &CountDownWidget::onTimer);
    showDigits();
    m_timer.start(1000);
    m_finished = SoundPlayer::create(soundPath(QLatin1String(kFinishedSound)), true, 50, this);
    m_lastThree = SoundPlayer::create(soundPath(QLatin1String(kLastThreeSound)), false, 50, this);
}

CountDownWidget::~CountDownWidget() = default;

void CountDownWidget::restart(int seconds)
{
    stop();
    m_remaining = seconds;
    m_lastThreePlayed = false;
    showDigits();
    m_timer.start(1000);
}

void CountDownWidget::stop()
{
    m_timer.stop();
    m_lastThree->stop();
    m_finished->stop();
}

QStringList CountDownWidget::digits() const
{
    QStringList out;
    for (QLabel *l : m_digits)
        out << l->text();
    return out;
}

void CountDownWidget::showDigits()
{
    const QStringList texts = digitTexts(m_remaining);
    for (int i = 0; i < 4; ++i)
        m_digits[i]->setText(texts.at(i));
}

void CountDownWidget::onTimer()
{
    if (m_remaining <= 0) {
        m_lastThree->stop();
        m_finished->play();
        m_timer.stop();
        return;
    }
    --m_remaining;
    showDigits();
    if (!m_lastThreePlayed && m_remaining <= 3) {
        m_lastThreePlayed = true;
        m_lastThree->play();
    }
}

void CountDownWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, QPixmap(QStringLiteral(":/countdown/bg_little.png")));
}

void CountDownWidget::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    QPoint p = event->pos();
    const QPoint before = p;
    if (p.x() < 0)
        p.setX(0);
    if (width() < parent->width() && p.x() + width() > parent->width())
        p.setX(parent->width() - width());
    if (p.y() < 0)
        p.setY(0);
    if (height() < parent->height() && p.y() + height() > parent->height())
        p.setY(parent->height() - height());
    if (p != before)
        move(p);
}

void CountDownWidget::on_closeBtn_clicked()
{
    emit countDownFinished();
}
