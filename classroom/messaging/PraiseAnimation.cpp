#include "PraiseAnimation.h"

#include "SoundPlayer.h"
#include "Utils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QTextOption>
#include <QtConcurrent/QtConcurrentRun>
#include <QtMath>

namespace {

QWidget *classroomWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("StuMainWindow"))
            return w;
    return nullptr;
}

QLabel *makeLabel(QWidget *host, const QPoint &at, const QSize &size, QMovie *movie)
{
    if (!host)
        return nullptr;
    auto *label = new QLabel(host);
    label->setGeometry(QRect(at, size));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setMovie(movie);
    label->hide();
    return label;
}

// One frame: the rays turned by `angle` degrees about the centre, the card
// over them.
QImage composeFrame(const QImage &card, const QImage &rays, int angle)
{
    const int cw = card.width() / 2;
    const int ch = card.height() / 2;
    QImage frame(card.size(), QImage::Format_RGBA8888);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(cw, ch);
    p.rotate(angle);
    p.drawImage(-cw, -ch, rays);
    p.rotate(-angle);
    p.translate(-cw, -ch);
    p.drawImage(0, 0, card);
    return frame;
}

// The frame with its alpha scaled to alpha/255 (QImage only, so that it can
// run off the GUI thread).
QImage faded(const QImage &frame, int alpha)
{
    QImage result(frame.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.drawImage(0, 0, frame);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(result.rect(), QColor(0, 0, 0, qBound(0, alpha, 255)));
    return result;
}

}  // namespace

// --- frame player ------------------------------------------------------------

PixmapMovie::PixmapMovie(QWidget *host)
    : m_movie1(new QMovie(MovieSource::resourceFile(QStringLiteral("praise.gif")))),
      m_movie2(new QMovie(MovieSource::resourceFile(QStringLiteral("praise2.gif"))))
{
    const int w = host ? host->width() : 0;
    const int h = host ? host->height() : 0;
    m_label1 = makeLabel(host, firstLabelPos(w, h), QSize(200, 200), m_movie1.get());
    m_label2 = makeLabel(host, secondLabelPos(w, h), QSize(32, 88), m_movie2.get());
    // Each tick schedules the next, so a late tick delays the rest instead
    // of being made up by two frames at once.
    m_timer.setInterval(kFrameMs);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PixmapMovie::onTimeout);
}

PixmapMovie::~PixmapMovie()
{
    // The pictures go with their praise; the window may have taken them already.
    delete m_label1.data();
    delete m_label2.data();
}

QPoint PixmapMovie::firstLabelPos(int w, int h)
{
    return QPoint((w - 520) / 2, (h - 240) / 2);
}

QPoint PixmapMovie::secondLabelPos(int w, int h)
{
    int h0 = h - 40;
    int b = int(float(4 * h0) / 3.0f);
    if (b + 320 > w) {
        b = w - 320;
        h0 = int(float(3 * b) * 0.25f);
    }
    return QPoint(w - (w - b - 320) / 2 - 372, h - (h - h0 - 40) / 2 - 114);
}

void PixmapMovie::setFrames(const QList<QImage> &frames)
{
    m_frames = frames;
    m_ready = true;
    // Frames that come after the start: the first shows now.
    if (m_running && !m_timer.isActive())
        onTimeout();
}

void PixmapMovie::start()
{
    m_timer.stop();
    m_movie1->stop();
    m_movie2->stop();
    for (QLabel *label : {m_label1.data(), m_label2.data()})
        if (label)
            label->hide();
    m_running = true;
    if (m_ready)
        m_timer.start();
    m_movie1->start();
    if (m_label1) {
        m_label1->raise();
        m_label1->show();
    }
    m_movie2->start();
    if (m_label2) {
        m_label2->raise();
        m_label2->show();
    }
}

void PixmapMovie::stop()
{
    m_running = false;
    m_timer.stop();
    m_movie1->stop();
    if (m_label1)
        m_label1->hide();
    m_movie2->stop();
    if (m_label2)
        m_label2->hide();
}

void PixmapMovie::onTimeout()
{
    if (m_frames.isEmpty())
        return;
    m_timer.start();
    if (m_index >= 0 && m_index < m_frames.size())
        emit frameChanged(m_frames.at(m_index));
    ++m_index;
    // The last frame (fully faded) is never shown.
    if (m_index == m_frames.size() - 1) {
        stop();
        emit finished();
    }
}

// --- source ------------------------------------------------------------------

namespace {
const char kSoundFile[] = "rqhhs.mp3";
}  // namespace

MovieSource::MovieSource(QObject *parent, QWidget *host)
    : VideoSourceAbstract(parent), m_player(new PixmapMovie(host ? host : classroomWindow()))
{
    connect(m_player.get(), &PixmapMovie::finished, this, &MovieSource::finished);
    connect(m_player.get(), &PixmapMovie::frameChanged, this, &MovieSource::imageAvailable);
    m_sound = SoundPlayer::create(resourceFile(QLatin1String(kSoundFile)), false, 50, this);
}

MovieSource::~MovieSource() = default;

QString MovieSource::resourceFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/") + name;
}

QFont MovieSource::praiseFont()
{
    // Loaded once, on whichever thread asks first (the first praise's frames
    // are composed on a pool thread); the only user of the font file.
    static const QString family =
        Utils::loadFontFamily(QCoreApplication::applicationDirPath() + QStringLiteral("/font/fzcy.TTF"));
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(30);
    return font;
}

QString MovieSource::praiseText(const QString &name)
{
    // Metrics of its own per call: a shared one is not safe across threads.
    return QFontMetricsF(praiseFont()).elidedText(QStringLiteral("老师表扬") + name, Qt::ElideRight, kTextWidth);
}

QImage MovieSource::arcTextImage(double radius, const QString &text, const QFont &font, const QColor &colour)
{
    const QFontMetricsF fm(font);
    const QRectF br = fm.boundingRect(text);
    qDebug() << "[praise] arc text bounds" << br;
    const double half = br.width() / 2;
    if (radius < half || radius < 0.00001)
        return QImage();
    const double d = std::sqrt(radius * radius - half * half);
    QImage drawn(int(std::ceil(br.width() + 2 * br.height())), int(std::ceil(br.height() + radius - d)),
                 QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(colour);
        double x = 0;
        for (const QChar ch : text) {
            const double wc = fm.horizontalAdvance(ch);
            const double m = x + wc / 2;
            const double dx = half - m;
            const double angle = std::asin(dx / radius) * 180 / 3.141593;
            const double y = std::sqrt(radius * radius - dx * dx) - d;
            p.translate(br.height() + m, y);
            p.rotate(angle);
            p.drawText(QRectF(int(-wc / 2), 0, int(wc), int(fm.height())), QString(ch), QTextOption());
            p.rotate(-angle);
            p.translate(-(br.height() + m), -y);
            x += wc;
        }
    }
    // Cut below the lowest row that holds ink.
    int last = -1;
    for (int row = drawn.height() - 1; row >= 0 && last < 0; --row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(drawn.constScanLine(row));
        for (int col = 0; col < drawn.width(); ++col) {
            if (qAlpha(line[col]) != 0) {
                last = row;
                break;
            }
        }
    }
    if (last < 0)
        return QImage();
    return drawn.copy(0, 0, drawn.width(), last + 1);
}

QList<QImage> MovieSource::composeFrames(const QString &name)
{
    const QImage arc = arcTextImage(850.0, praiseText(name), praiseFont(), QColor(QStringLiteral("#FFE6BA")));
    QImage card(QStringLiteral(":/chat/dialog_biaoyang_pic_normal.png"));
    if (card.isNull()) {
        // Without its picture the card is blank; the frames keep their size.
        card = QImage(480, 470, QImage::Format_ARGB32_Premultiplied);
        card.fill(Qt::transparent);
    } else {
        card = card.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (!arc.isNull()) {
        QPainter p(&card);
        p.drawImage((card.width() - arc.width()) / 2, 335 - arc.height(), arc);
    }
    const QImage rays(QStringLiteral(":/chat/biaoyang_peoB.png"));

    QList<QImage> frames;
    for (int a = 0; a <= 90; a += 10)
        frames.append(composeFrame(card, rays, a));
    for (int k = 1; k <= 6; ++k)
        frames.append(faded(composeFrame(card, rays, 90 + 10 * k), 255 - (255 * k) / 6));
    return frames;
}

void MovieSource::setPraiseName(const QString &name)
{
    if (!m_player)
        return;
    // Some 100 ms of painting (more the first time, when the font file is
    // loaded): done on the pool, so the window goes on meanwhile; the frames
    // step from when they are there.
    auto *watcher = new QFutureWatcher<QList<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_player->setFrames(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([name] { return composeFrames(name); }));
}

int MovieSource::start()
{
    m_player->start();
    if (m_sound)
        m_sound->play();
    return 0;
}

void MovieSource::stop()
{
    m_player->stop();
    if (m_sound)
        m_sound->stop();
}

// --- praise widget -----------------------------------------------------------

PraiseWidget::PraiseWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PraiseWidget::setImage(QImage image)
{
    if (image.isNull())
        return;
    m_image = image;
    update();
}

void PraiseWidget::finish()
{
    m_image = QImage();
    update();
}

void PraiseWidget::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    // The frame scaled into the widget, its aspect kept, centred.
    QSize size = m_image.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_image);
}

// --- the classroom's praise -----------------------------------------------------

namespace PraiseAnimation {

namespace {
QPointer<MovieSource> &playing()
{
    static QPointer<MovieSource> source;
    return source;
}
}  // namespace

PraiseWidget *widget()
{
    static PraiseWidget *w = [] {
        auto *made = new PraiseWidget;
        made->setAttribute(Qt::WA_TransparentForMouseEvents);
        return made;
    }();
    return w;
}

QImage frame()
{
    return widget()->image();
}

MovieSource *current()
{
    return playing();
}

void prepareSound()
{
    SoundPlayer::prepare(MovieSource::resourceFile(QLatin1String(kSoundFile)), false);
}

bool start(const QString &name, QObject *chatManager, QWidget *host)
{
    if (playing())
        return false;
    auto *source = new MovieSource(nullptr, host);
    playing() = source;
    PraiseWidget *w = widget();
    QObject::connect(source, &MovieSource::imageAvailable, w, &PraiseWidget::setImage);
    QObject::connect(source, &MovieSource::finished, w, &PraiseWidget::finish);
    if (chatManager) {
        QObject::connect(source, SIGNAL(imageAvailable(QImage)), chatManager, SIGNAL(praiseImageFrame(QImage)));
        QObject::connect(source, SIGNAL(finished()), chatManager, SLOT(onPraiseFinish()));
    }
    QObject::connect(source, &MovieSource::finished, source, [source] {
        source->stop();
        source->deleteLater();
        playing() = nullptr;
    });
    source->setPraiseName(name);
    source->start();
    return true;
}

}  // namespace PraiseAnimation
