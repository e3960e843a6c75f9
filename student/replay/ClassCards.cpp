#include "ClassCards.h"

#include "BoundedImage.h"
#include "DataProvider.h"
#include "LearnCenterHooks.h"
#include "LearnCenterWidget.h"
#include "Utils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOption>
#include <QTimeLine>
#include <QTimer>
#include <QVBoxLayout>

namespace replay {

// ---- image cache -------------------------------------------------------------

namespace ImageCache {

QString folder()
{
    QString home;
    Utils::getHomeDir(home);
    const QString dir = home + QStringLiteral("/imgCache/");
    QDir().mkpath(dir);
    return dir;
}

QString pathOf(const QString &url)
{
    return folder() + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex())
           + QStringLiteral(".png");
}

bool acceptable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    const QHostAddress a(url.host());
    return scheme == QLatin1String("http") && (url.host() == QLatin1String("localhost") || (!a.isNull() && a.isLoopback()));
}

void load(QNetworkAccessManager *nam, const QString &url, QObject *context,
          const std::function<void(const QImage &)> &done)
{
    const QString path = pathOf(url);
    if (QFile::exists(path)) {
        QString why;
        const QImage cached = BoundedImage::fromFile(path, &why);
        if (cached.isNull())
            qWarning() << "[ImageCache] cached picture refused:" << why;
        done(cached);
        return;
    }
    if (!acceptable(QUrl(url))) {
        qWarning() << "[ImageCache] picture address refused:" << QUrl(url).host();
        done(QImage());
        return;
    }
    QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(url)));
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64 total) {
        if (got > kMaxImageBytes || total > kMaxImageBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, path, done] {
        reply->deleteLater();
        QImage image;
        QString why;
        if (reply->error() == QNetworkReply::NoError) {
            const QByteArray bytes = reply->read(kMaxImageBytes + 1);
            if (bytes.size() <= kMaxImageBytes)
                image = BoundedImage::fromData(bytes, &why);
        }
        if (image.isNull()) {
            qWarning() << "[ImageCache] no picture from" << reply->url().host() << reply->error() << why;
        } else if (!image.save(path, "PNG")) {
            qWarning() << "[ImageCache] cannot save" << path;
        }
        done(image);
    });
}

}  // namespace ImageCache

// ---- strips ------------------------------------------------------------------

QScrollArea *makeStrip(QWidget *parent, QWidget **content, QHBoxLayout **row)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    *content = new QWidget;
    *row = new QHBoxLayout(*content);
    (*row)->setContentsMargins(0, 0, 0, 0);
    (*row)->setSpacing(0);
    scroll->setWidget(*content);
    scroll->setWidgetResizable(true);
    return scroll;
}

QPropertyAnimation *slideScrollBar(QScrollArea *scroll, int delta, int ms, QObject *parent)
{
    auto *a = new QPropertyAnimation(scroll->horizontalScrollBar(), "value", parent);
    a->setDuration(ms);
    a->setStartValue(scroll->horizontalScrollBar()->value());
    a->setEndValue(scroll->horizontalScrollBar()->value() + delta);
    return a;
}

// ---- small pieces --------------------------------------------------------------

HeadImg::HeadImg(const QString &picture, QWidget *parent) : QWidget(parent)
{
    setFixedSize(28, 28);
    ImageCache::folder();
    m_pixmap = QPixmap(picture).scaled(28, 28, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

RoundMovieWidget::RoundMovieWidget(QWidget *parent) : QWidget(parent), m_timeLine(new QTimeLine(1500, this))
{
    m_timeLine->setFrameRange(1, 360);
    m_timeLine->setLoopCount(0);
    m_timeLine->setEasingCurve(QEasingCurve::Linear);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &RoundMovieWidget::onFrameChanged);
}

void RoundMovieWidget::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void RoundMovieWidget::onFrameChanged(int frame)
{
    m_angle = frame % 360;
    update();
}

void RoundMovieWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = rect();
    const QRectF inner = outer.adjusted(m_ring, m_ring, -m_ring, -m_ring);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(outer);
    ring.addEllipse(inner);
    p.fillPath(ring, m_ringColor);
    if (m_timeLine->state() == QTimeLine::Running) {
        QConicalGradient g(outer.center(), -m_angle);
        g.setColorAt(0, QColor(241, 50, 50, 255));
        g.setColorAt(0.7, QColor(136, 202, 255, 0));
        g.setColorAt(1, QColor(255, 0, 0, 0));
        p.setPen(QPen(QBrush(g), 1));
        p.fillPath(ring, g);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(m_pixmap.scaled(inner.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    p.setBrushOrigin(inner.topLeft());
    p.drawEllipse(inner);
}

HeadItem::HeadItem(QWidget *parent) : QWidget(parent), m_nam(new QNetworkAccessManager(this))
{
    setFixedSize(100, 32);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_avatar = new RoundMovieWidget(this);
    m_avatar->setFixedSize(32, 32);
    m_avatar->setRingWidth(0);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    m_role = new QLabel(this);
    m_name = new QLabel(this);
    col->addWidget(m_role);
    col->addWidget(m_name);
    row->addWidget(m_avatar);
    row->addLayout(col);
}

QString HeadItem::roleText(int type)
{
    switch (type) {
    case 2: return QStringLiteral("学生");
    case 4: return QStringLiteral("辅导");
    case 5: return QStringLiteral("外教");
    case 7: return QStringLiteral("专属");
    default: return QStringLiteral("授课");
    }
}

QString HeadItem::role() const
{
    return m_role->text();
}

void HeadItem::setTeacher(const QString &imgUrl, int type, const QString &name)
{
    m_avatar->setPixmap(QPixmap(QStringLiteral("res/default_teacher.png")).scaled(32, 32));
    loadHeadImg(imgUrl);
    const QString style = QStringLiteral("font-size:12px; font-weight:400; font-family:Microsoft Yahei; color:#858c96;");
    m_role->setStyleSheet(style);
    m_name->setStyleSheet(style);
    m_role->setText(roleText(type));
    m_name->setText(name);
}

void HeadItem::loadHeadImg(const QString &url)
{
    if (url.isEmpty())
        return;
    QPointer<HeadItem> self(this);
    ImageCache::load(m_nam, url, this, [self](const QImage &image) {
        if (!self)
            return;
        if (image.isNull()) {
            self->m_avatar->setPixmap(QPixmap(QStringLiteral("res/default_teacher.png")).scaled(32, 32));
            return;
        }
        self->m_avatar->setPixmap(
            QPixmap::fromImage(image).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    });
}

void HeadItem::onHeadImg() {}

TeacherHeadWidget::TeacherHeadWidget(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 32, 0, 32);
}

void TeacherHeadWidget::clear()
{
    for (HeadItem *item : qAsConst(m_items)) {
        m_layout->removeWidget(item);
        delete item;
    }
    m_items.clear();
}

void TeacherHeadWidget::setTeachers(const QList<TeacherEntry> &teachers)
{
    clear();
    for (const TeacherEntry &t : teachers) {
        auto *item = new HeadItem(this);
        item->setTeacher(t.imgUrl, t.type, t.content);
        m_layout->addWidget(item);
        m_items << item;
    }
    adjustSize();
}

ClassEntranceWidget::ClassEntranceWidget(QWidget *parent)
    : QFrame(parent), m_picture(QStringLiteral("res/learncenter/classDefaultImg.png"))
{
}

void ClassEntranceWidget::setImgUrl(const QString &url)
{
    qInfo() << "=====ClassEntranceWidget::setImgUrl===========" << ImageCache::folder()
            << QFileInfo(ImageCache::pathOf(url)).fileName();
    if (!m_nam)
        m_nam = new QNetworkAccessManager(this);
    QPointer<ClassEntranceWidget> self(this);
    ImageCache::load(m_nam, url, this, [self](const QImage &image) {
        if (self && !image.isNull()) {
            self->m_picture = QPixmap::fromImage(image);
            self->update();
        }
    });
}

void ClassEntranceWidget::setRemoteImg() {}

void ClassEntranceWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRectF r = rect();
    m_clip = QPainterPath();
    m_clip.moveTo(r.left(), r.bottom() + 1);
    m_clip.lineTo(r.left(), r.top() + 4);
    m_clip.arcTo(QRectF(r.left(), r.top(), 8, 8), 180, -90);
    m_clip.lineTo(r.right() - 3, r.top());
    m_clip.arcTo(QRectF(r.right() - 7, r.top(), 8, 8), 90, -90);
    m_clip.lineTo(r.right() + 1, r.bottom() + 1);
    m_clip.closeSubpath();
}

void ClassEntranceWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(m_clip);
    p.drawPixmap(rect(), m_picture);
    p.setPen(Qt::NoPen);
    p.fillPath(m_clip, QColor(33, 40, 49, int(0.45 * 255)));
}

// ---- one card ------------------------------------------------------------------

ClassCardWidget::ClassCardWidget(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setContentsMargins(0, 0, 0, 0);
    setMouseTracking(true);
    m_stack = new QStackedLayout(this);
    const QString panelStyle = QStringLiteral("QWidget{ background:#FFFFFF; border-radius:8px; }");

    auto *none = new QWidget(this);
    none->setStyleSheet(panelStyle);
    auto *nv = new QVBoxLayout(none);
    auto *noImg = new QLabel(none);
    noImg->setObjectName(QStringLiteral("c_noClassImg"));
    noImg->setFixedSize(250, 186);
    auto *noTip = new QLabel(QStringLiteral("今天没有课程安排哦~"), none);
    noTip->setObjectName(QStringLiteral("c_noClassTip"));
    noTip->setFixedHeight(14);
    nv->addStretch();
    nv->addWidget(noImg, 0, Qt::AlignCenter);
    nv->addWidget(noTip, 0, Qt::AlignCenter);
    nv->addStretch();

    auto *lesson = new QWidget(this);
    auto *lv = new QVBoxLayout(lesson);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(0);
    entrance = new ClassEntranceWidget(lesson);
    auto *ev = new QVBoxLayout(entrance);
    auto *timeRow = new QHBoxLayout;
    classTime = new QLabel(entrance);
    classTime->setObjectName(QStringLiteral("c_classTime"));
    classTime->setContentsMargins(16, 6, 16, 6);
    classTime->setFixedHeight(32);
    classTime->setAlignment(Qt::AlignCenter);
    timeRow->addWidget(classTime);
    timeRow->addStretch();
    classDes = new QLabel(entrance);
    classDes->setObjectName(QStringLiteral("c_classdes"));
    classDes->setFixedHeight(24);
    classDes->setAlignment(Qt::AlignCenter);
    tip = new QLabel(entrance);
    tip->setObjectName(QStringLiteral("c_tip"));
    tip->setFixedHeight(19);
    tip->setAlignment(Qt::AlignCenter);
    enterButton = new QPushButton(entrance);
    enterButton->setObjectName(QStringLiteral("c_enterclass"));
    enterButton->setFixedSize(160, 44);
    enterButton->setCursor(Qt::PointingHandCursor);
    ev->addLayout(timeRow);
    ev->addStretch();
    ev->addWidget(classDes);
    ev->addWidget(tip);
    ev->addSpacing(8);
    ev->addWidget(enterButton, 0, Qt::AlignCenter);
    ev->addStretch();

    auto *info = new QFrame(lesson);
    info->setObjectName(QStringLiteral("class_courseinfo"));
    info->setFixedHeight(76);
    auto *ir = new QHBoxLayout(info);
    ir->setContentsMargins(30, 0, 0, 15);
    auto *col = new QVBoxLayout;
    chapterName = new QLabel(info);
    chapterName->setObjectName(QStringLiteral("c_chaptername"));
    chapterName->setFixedHeight(18);
    auto *subRow = new QHBoxLayout;
    subName = new QLabel(info);
    subName->setObjectName(QStringLiteral("c_subname"));
    subName->setContentsMargins(2, 0, 2, 0);
    courseName = new QLabel(info);
    courseName->setObjectName(QStringLiteral("c_courname"));
    subRow->addWidget(subName);
    subRow->addSpacing(4);
    subRow->addWidget(courseName);
    subRow->addStretch();
    col->addSpacing(15);
    col->addWidget(chapterName);
    col->addSpacing(10);
    col->addLayout(subRow);
    col->addStretch();
    evaluateButton = new QPushButton(QStringLiteral("去评价"), info);
    evaluateButton->setObjectName(QStringLiteral("btn_go_evaluate"));
    evaluateButton->setFixedSize(96, 36);
    evaluateButton->setCursor(Qt::PointingHandCursor);
    evaluateButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-radius:18px;color:#FFFFFF;font-size:14px;background:#FF5E50;}"
        "QPushButton:hover{background:#FF6E61;} QPushButton:pressed{background:#E65448;}"));
    evaluateButton->hide();
    teachers = new TeacherHeadWidget(info);
    teachers->layout()->setContentsMargins(0, 22, 0, 38);
    ir->addLayout(col);
    ir->addStretch();
    ir->addWidget(evaluateButton);
    ir->addWidget(teachers, 0, Qt::AlignTop);
    ir->addSpacing(20);
    lv->addWidget(entrance, 1);
    lv->addWidget(info);

    auto *blank = new QWidget(this);
    blank->setStyleSheet(panelStyle);
    m_stack->addWidget(none);
    m_stack->addWidget(lesson);
    m_stack->addWidget(blank);
    m_stack->setCurrentIndex(1);
    connect(enterButton, &QPushButton::clicked, this, &ClassCardWidget::onEnterClassBtnClicked);
    connect(evaluateButton, &QPushButton::clicked, this, &ClassCardWidget::onEvaluateBtnClicked);
}

int ClassCardWidget::currentPage() const
{
    return m_stack->currentIndex();
}

void ClassCardWidget::setCourseInfo(const CourseCardInfo &info)
{
    m_info = info;
    m_stack->setCurrentIndex(qBound(0, info.kind, 2));
    if (info.kind == 1) {
        classTime->setText(QStringLiteral("%1-%2").arg(info.startTime, info.endTime));
        classTime->setVisible(info.type != 2);
        classDes->setText(info.tips);
        tip->setText(info.tips1);
        tip->setVisible(!info.tips1.isEmpty());
        enterButton->setText(info.buttonText);
        if (info.buttonState == 1) {
            enterButton->hide();
        } else if (info.buttonState == 2 || info.buttonState == 3) {
            enterButton->show();
            enterButton->setProperty("liveType", info.buttonState == 2 ? "live" : "playback");
        }
        enterButton->style()->unpolish(enterButton);
        enterButton->style()->polish(enterButton);
        enterButton->setEnabled(!(info.liveState == 4 && info.rstatus == 4));
        chapterName->setText(info.planName);
        subName->setText(info.iconText);
        courseName->setText(info.courseName);
        teachers->setTeachers(info.teachers);
        if (!info.bgImg.isEmpty())
            entrance->setImgUrl(info.bgImg);
    }
    const bool evaluate = info.show_comment == 1 && !info.answered_survey;
    evaluateButton->setVisible(evaluate);
}

QJsonObject ClassCardWidget::enterJson(const CourseCardInfo &info)
{
    return QJsonObject{{"planId", info.planId},
                       {"isReplay", info.course_status == 4},
                       {"course_type", info.course_type},
                       {"grade_type", info.commodity_type}};
}

QJsonObject ClassCardWidget::evaluateJson(const CourseCardInfo &info)
{
    return QJsonObject{{"class_id", info.planId.toInt()},
                       {"course_type", info.course_type},
                       {"grade_type", info.commodity_type},
                       {"evaluateurl_type", false}};
}

void ClassCardWidget::onEnterClassBtnClicked()
{
    if (!LearnCenterHooks::instance().internetConnected()) {
        qInfo() << "ClassCardWidget::onEnterClassBtnClicked LocalNet Not connected!";
        LearnCenterProxy::instance()->changeToRetryPage();
        return;
    }
    LearnCenterProxy::instance()->enterRoom(enterJson(m_info));
}

void ClassCardWidget::onEvaluateBtnClicked()
{
    LearnCenterProxy::instance()->displayLessonEvaluate(evaluateJson(m_info));
}

CardWidget::CardWidget(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setContentsMargins(6, 15, 6, 10);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 15, 6, 10);
    m_card = new ClassCardWidget(this);
    CourseCardInfo blank;
    blank.kind = 2;
    m_card->setCourseInfo(blank);
    v->addWidget(m_card);
}

int CardWidget::cardKind() const
{
    return m_card ? m_card->info().kind : 2;
}

void CardWidget::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    if (cardKind() == 2)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const int alphas[] = {15, 12, 9, 6, 3, 0};
    for (int i = 0; i < 6; ++i) {
        p.setPen(QColor(0, 0, 0, alphas[i]));
        p.drawRoundedRect(m_card->geometry().adjusted(-i, -i, i, i), 8, 8);
    }
}

// ---- the strip -----------------------------------------------------------------

CardListWidget::CardListWidget(QWidget *parent) : QWidget(parent)
{
    using namespace CardStrip;
    m_scroll = makeStrip(this, &m_content, &m_row);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_scroll);
    m_left = new QPushButton(QStringLiteral("‹"), this);
    m_right = new QPushButton(QStringLiteral("›"), this);
    m_left->setObjectName(QStringLiteral("c_leftArrow"));
    m_right->setObjectName(QStringLiteral("c_rightArrow"));
    connect(m_left, &QPushButton::clicked, this, &CardListWidget::onLeftClick);
    connect(m_right, &QPushButton::clicked, this, &CardListWidget::onRightClick);
    connect(DataProvider::instance(), &DataProvider::startNetWorkRequest, this, &CardListWidget::onStartNetworkRequest);
    setMinimumHeight(kCardHeight);
    resize((kSlots - 2) * kCardWidth, kCardHeight);
}

CardListWidget::~CardListWidget()
{
    qDeleteAll(m_records);
}

void CardListWidget::setRecords(const QList<CourseCardInfo> &records)
{
    qDeleteAll(m_records);
    m_records.clear();
    for (const CourseCardInfo &r : records)
        m_records << new CourseCardInfo(r);
    m_inserted = -1;
    insertBlankClassInfo();
    rebuildCards();
    refreshCards(2);
}

QList<CourseCardInfo> CardListWidget::records() const
{
    QList<CourseCardInfo> out;
    for (const CourseCardInfo *r : m_records)
        out << *r;
    return out;
}

CardWidget *CardListWidget::makeCard(int record)
{
    auto *card = new CardWidget(m_content);
    card->card()->installEventFilter(this);
    if (record >= 0 && record < m_records.size())
        card->card()->setCourseInfo(*m_records.at(record));
    card->setFixedSize(CardStrip::kCardWidth, CardStrip::kCardHeight);
    return card;
}

void CardListWidget::rebuildCards()
{
    for (CardWidget *c : qAsConst(m_cards)) {
        m_row->removeWidget(c);
        c->deleteLater();
    }
    m_cards.clear();
    for (int k = 0; k < CardStrip::kSlots; ++k) {
        CardWidget *c = makeCard(-1);
        m_row->addWidget(c);
        m_cards << c;
    }
}

void CardListWidget::refreshCards(int index)
{
    m_curIndex = qMax(index, 2);
    for (int k = 0; k < m_cards.size(); ++k) {
        const int r = m_curIndex - 2 + k;
        if (r >= 0 && r < m_records.size())
            m_cards[k]->card()->setCourseInfo(*m_records.at(r));
    }
    m_scroll->horizontalScrollBar()->setValue(int(CardStrip::kCardWidth * (CardStrip::kPageStep + 0.7)));
    const int mid = CardStrip::kSlots / 2;
    if (m_cards.size() > mid + 1) {
        m_right->setVisible(m_cards[mid + 1]->cardKind() != 2);
        m_left->setVisible(m_cards[mid - 1]->cardKind() != 2);
    }
}

void CardListWidget::insertBlankClassInfo()
{
    for (int i = 0; i < 2; ++i) {
        auto *a = new CourseCardInfo;
        a->kind = 2;
        a->planId = QStringLiteral("0");
        m_records.append(a);
        auto *b = new CourseCardInfo(*a);
        m_records.prepend(b);
    }
}

bool CardListWidget::isNeedInsertNoClassInfo(QDate date)
{
    for (const CourseCardInfo *r : qAsConst(m_records))
        if (r->date == date)
            return false;
    return true;
}

void CardListWidget::insertNoClassByDate(QDate date)
{
    auto *r = new CourseCardInfo;
    r->kind = 0;
    r->date = date;
    int at = qBound(0, m_curIndex, m_records.size());
    if (at < m_records.size() && m_records.at(at)->date.isValid() && m_records.at(at)->date < date)
        ++at;
    m_records.insert(at, r);
    m_inserted = at;
    m_curIndex = at;
}

bool CardListWidget::isNeedRequestData(QDate date)
{
    const int n = m_records.size();
    int index = -1;
    for (int i = 0; i < n && index < 0; ++i)
        if (m_records.at(i)->date == date)
            index = i;
    auto firstLater = [&](const QDate &d) {
        for (int i = 0; i < n; ++i)
            if (m_records.at(i)->date.isValid() && m_records.at(i)->date > d)
                return i;
        return -1;
    };
    bool ret;
    if (date == QDate::currentDate()) {
        const int t = index;
        const int u = firstLater(date);
        ret = (t - 1 < 2) || (u >= n - 3);
        qInfo() << index << "====Class Today ret===" << ret;
    } else if (index < 0) {
        const int j = firstLater(date);
        ret = (j - 3 < 2) || (j >= n - 3);
        qInfo() << "noClass ret===" << ret;
    } else {
        ret = (index - 2 < 2) || (n - 3 < index + 2);
        qInfo() << "hasClass ret===" << ret;
    }
    return ret;
}

bool CardListWidget::fetchInto(const QDate &start, int direction, int at, bool front)
{
    QList<CourseCardInfo> got;
    CouListPar par;
    const int ret = DataProvider::instance()->getClassCards(start, direction, got, par);
    // Refused while another request waits: that one sets the page.
    if (ret == DataProvider::kRefused)
        return false;
    if (ret == -1) {
        LearnCenterProxy::instance()->changeToRetryPage();
        return false;
    }
    LearnCenterProxy::instance()->showContentPage();
    if (front)
        m_frontCount = got.size();
    for (int k = 0; k < got.size(); ++k)
        m_records.insert(qBound(0, at + k, m_records.size()), new CourseCardInfo(got.at(k)));
    return true;
}

void CardListWidget::updateIndexByToday(QDate date)
{
    qInfo() << "============CardListWidget::updateIndexByToday========";
    if (date != QDate::currentDate())
        return;
    qInfo() << "==================update index by Today===================";
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int f = -1, m = 0;
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records.at(i)->kind == 1 && m_records.at(i)->date == date) {
            if (f < 0)
                f = i;
            ++m;
        }
    if (f < 0)
        return;
    int pick = -1;
    for (int i = f; i < f + m; ++i)
        if (m_records.at(i)->stime >= now) {
            pick = i;
            break;
        }
    if (pick > f && now < m_records.at(pick - 1)->etime)
        pick = pick - 1;
    if (pick < 0)
        pick = f + m - 1;
    m_curIndex = pick;
    const int n = m_records.size();
    if (n - 3 < pick + 2)
        fetchInto(date.addDays(1), 1, n - 2, false);
    refreshCards(m_curIndex);
}

void CardListWidget::animate(int delta, const std::function<void()> &finished)
{
    if (m_animation)
        m_animation->stop();
    auto *a = slideScrollBar(m_scroll, delta, CardStrip::kAnimationMs, this);
    connect(a, &QPropertyAnimation::finished, this, finished);
    m_animation = a;
    m_animating = true;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void CardListWidget::onLeftClick()
{
    const int mid = CardStrip::kSlots / 2;
    if (mid - 1 < m_cards.size() && m_cards.at(mid - 1)->cardKind() == 2) {
        qInfo() << "CardListWidget::onLeftClick Invaild clicked.";
        return;
    }
    if (m_animating)
        return;
    m_frontCount = 0;
    if (m_curIndex < 5) {
        qInfo() << "CardListWidget::onLeftClick  new Data";
        // A failed fetch shows the retry page; the strip does not move.
        if (m_records.size() > 2) {
            if (!fetchInto(m_records.at(2)->date.addDays(-1), 2, 2, true))
                return;
            m_curIndex += m_frontCount;
        }
    }
    animate(-CardStrip::kPageStep * CardStrip::kCardWidth, [this] { updateWidget_pre(); });
}

void CardListWidget::onRightClick()
{
    const int mid = CardStrip::kSlots / 2;
    if (mid + 1 < m_cards.size() && m_cards.at(mid + 1)->cardKind() == 2) {
        qInfo() << "CardListWidget::onRightClick Inviald clicked.";
        return;
    }
    if (m_animating)
        return;
    const int n = m_records.size();
    if (n - 3 < m_curIndex + 3 && n >= 3) {
        qInfo() << "CardListWidget::updateWidget_back  new Data";
        if (!fetchInto(m_records.at(n - 3)->date.addDays(1), 1, n - 2, false))
            return;
    }
    animate(CardStrip::kPageStep * CardStrip::kCardWidth, [this] { updateWidget_back(); });
}

void CardListWidget::updateWidget_back()
{
    qInfo() << "CardListWidget::updateWidget_back";
    for (int s = 0; s < CardStrip::kPageStep; ++s)
        if (m_curIndex + 1 < m_records.size())
            ++m_curIndex;
    refreshCards(m_curIndex);
    QTimer::singleShot(10, this, [this] {
        if (m_cards.size() > 2)
            emit sigCurCardDate(m_cards.at(2)->card()->info().date);
        m_animating = false;
    });
    dropInsertedNoClass(0);
}

void CardListWidget::updateWidget_pre()
{
    qInfo() << "CardListWidget::updateWidget_pre====" << QDateTime::currentDateTime();
    for (int s = 0; s < CardStrip::kPageStep; ++s)
        if (m_curIndex > 2)
            --m_curIndex;
    m_frontCount = 0;
    refreshCards(m_curIndex);
    QTimer::singleShot(10, this, [this] {
        if (m_cards.size() > 2)
            emit sigCurCardDate(m_cards.at(2)->card()->info().date);
        m_animating = false;
    });
    dropInsertedNoClass(-1);
}

void CardListWidget::dropInsertedNoClass(int offset)
{
    if (m_inserted < 0 || m_inserted >= m_records.size())
        return;
    delete m_records.takeAt(m_inserted);
    m_curIndex = qMax(2, offset + m_inserted);
    m_inserted = -1;
    refreshCards(m_curIndex);
}

void CardListWidget::slipAnimation(bool isLeft)
{
    for (int k = 0; k < m_cards.size(); ++k) {
        const int r = 2 * int(isLeft) + m_curIndex - 3 + k;
        if (r >= 0 && r < m_records.size())
            m_cards[k]->card()->setCourseInfo(*m_records.at(r));
    }
    animate((isLeft ? -1 : 1) * CardStrip::kPageStep * CardStrip::kCardWidth, [this] {
        refreshCards(m_curIndex);
        m_animating = false;
    });
}

void CardListWidget::showDate(const QDate &date)
{
    if (!date.isValid())
        return;
    dropInsertedNoClass(0);
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records.at(i)->date == date) {
            refreshCards(i);
            return;
        }
    if (isNeedInsertNoClassInfo(date)) {
        int at = 2;
        while (at < m_records.size() - 2 && m_records.at(at)->date.isValid() && m_records.at(at)->date < date)
            ++at;
        m_curIndex = at;
        insertNoClassByDate(date);
        refreshCards(m_curIndex);
    }
}

void CardListWidget::updateLeftAndRightBtn()
{
    const int y = (CardStrip::kCardHeight - 70) / 2 - 80 / 2;
    m_left->setGeometry(0, y, 40, 80);
    m_right->setGeometry(width() - 40, y, 40, 80);
    m_left->raise();
    m_right->raise();
}

void CardListWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLeftAndRightBtn();
}

void CardListWidget::onStartNetworkRequest()
{
    LearnCenterProxy::instance()->showLoadingPage();
}

}  // namespace replay
