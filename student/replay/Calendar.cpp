#include "Calendar.h"

#include "ClassCards.h"
#include "DataProvider.h"
#include "LearnCenterWidget.h"

#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace replay {

QMap<int, QString> &weekdayNames()
{
    static QMap<int, QString> names;
    return names;
}

// ---- month calendar ------------------------------------------------------------

CalendarButton::CalendarButton(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setFixedSize(40, 36);
}

void CalendarButton::setDate(const QDate &date)
{
    setEnabled(true);
    m_date = date;
    setText(date == QDate::currentDate() ? QStringLiteral("今") : QString::number(date.day()));
}

void CalendarButton::setHasCourse(bool has)
{
    m_hasCourse = has;
    update();
}

void CalendarButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_hasCourse)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#FF5E50"));
    p.drawEllipse(QRect(width() / 2 - 2, height() - 7, 4, 4));
}

CCalendarWidget::CCalendarWidget(QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *v = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *prev = new QPushButton(QStringLiteral("‹"), this);
    auto *next = new QPushButton(QStringLiteral("›"), this);
    m_month = new QLabel(this);
    m_month->setAlignment(Qt::AlignCenter);
    head->addWidget(prev);
    head->addWidget(m_month, 1);
    head->addWidget(next);
    v->addLayout(head);
    auto *names = new QHBoxLayout;
    for (const char *n : {"一", "二", "三", "四", "五", "六", "日"}) {
        auto *l = new QLabel(QString::fromUtf8(n), this);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(40);
        names->addWidget(l);
    }
    v->addLayout(names);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    m_group->setExclusive(true);
    for (int i = 0; i < 42; ++i) {
        auto *b = new CalendarButton(this);
        grid->addWidget(b, i / 7, i % 7);
        m_group->addButton(b, i);
        m_buttons << b;
        connect(b, &QPushButton::clicked, this, [this, b] {
            m_selected = b->date();
            emit sigDayClicked(b->date());
        });
    }
    v->addLayout(grid);
    connect(prev, &QPushButton::clicked, this, &CCalendarWidget::sltShowPrevMonth);
    connect(next, &QPushButton::clicked, this, &CCalendarWidget::sltShowNextMonth);
    m_selected = QDate::currentDate();
    showMonth(QDate::currentDate());
    syncSelection();
}

QString CCalendarWidget::monthText() const
{
    return m_month->text();
}

void CCalendarWidget::showMonth(const QDate &d)
{
    m_shown = d;
    m_month->setText(d.toString(m_format));
    const QDate first(d.year(), d.month(), 1);
    const int w = first.dayOfWeek();
    const int n = d.daysInMonth();
    for (int i = 0; i < 42; ++i) {
        CalendarButton *b = m_buttons.at(i);
        b->setDate(first.addDays(i - (w - 1)));
        const bool inMonth = i >= w - 1 && i <= w + n - 2;
        b->setEnabled(inMonth);
    }
}

void CCalendarWidget::markCourseDates()
{
    for (CalendarButton *b : qAsConst(m_buttons))
        b->setHasCourse(m_courseDates.contains(b->date()));
}

void CCalendarWidget::syncSelection()
{
    const bool inMonth = m_selected.isValid() && m_selected.year() == m_shown.year()
                         && m_selected.month() == m_shown.month();
    for (CalendarButton *b : qAsConst(m_buttons)) {
        const bool check = inMonth && b->date() == m_selected;
        if (b->isChecked() != check) {
            m_group->setExclusive(false);
            b->setChecked(check);
            m_group->setExclusive(true);
        }
    }
}

void CCalendarWidget::moveMonth(int months)
{
    m_courseDates.clear();
    m_updating = true;
    qInfo() << (months > 0 ? "need update sltShowNextMonth" : "need update sltShowPrevMonth");
    const QDate moved = m_shown.addMonths(months);
    DataProvider *provider = DataProvider::instance();
    disconnect(provider, &DataProvider::sigDateForMonthFinish, nullptr, nullptr);
    connect(provider, &DataProvider::sigDateForMonthFinish, this, [this, months](int, QList<QDate> &dates) {
        qInfo() << (months > 0 ? "=============DataProvider::sigDateForMonthFinish22222======================"
                               : "=============DataProvider::sigDateForMonthFinish======================");
        if (dates != m_courseDates)
            m_courseDates = dates;
        markCourseDates();
        update();
    });
    provider->requestCourseDateForMonth(moved);
    showMonth(moved);
    syncSelection();
    markCourseDates();
    m_updating = false;
    if (months < 0)
        activateWindow();
}

void CCalendarWidget::sltShowNextMonth()
{
    moveMonth(1);
}

void CCalendarWidget::sltShowPrevMonth()
{
    moveMonth(-1);
}

CalendarWidget::CalendarWidget(QWidget *parent) : QWidget(parent, Qt::Popup), m_calendar(new CCalendarWidget(this))
{
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_calendar);
    connect(m_calendar, &CCalendarWidget::sigDayClicked, this, [this](QDate d) {
        emit sigSelectedDate(d);
        emit sigCloseCalendar();
        hide();
    });
}

// ---- week strip ----------------------------------------------------------------

DateWidget::DateWidget(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("border: none;"));
    weekdayNames() = {{1, QStringLiteral("周一")}, {2, QStringLiteral("周二")}, {3, QStringLiteral("周三")},
                      {4, QStringLiteral("周四")}, {5, QStringLiteral("周五")}, {6, QStringLiteral("周六")},
                      {7, QStringLiteral("周日")}};
}

void DateWidget::setDayInfo(const DayLessonCount &info)
{
    m_info = info;
    m_lessonText = info.count > 0 ? QStringLiteral("%1讲课程").arg(info.count) : QString();
    if (info.date == QDate::currentDate()) {
        m_dayText = QStringLiteral("今日");
        m_dayRect = QRect(17, 16, 40, 26);
    } else {
        m_dayText = QString::number(info.date.day());
        m_dayRect = QRect(16, 16, 24, 26);
    }
    m_weekday = weekdayNames().value(info.date.dayOfWeek());
    update();
}

void DateWidget::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont big(QStringLiteral("Microsoft YaHei"));
    big.setPixelSize(20);
    QFont small(QStringLiteral("Microsoft YaHei"));
    small.setPixelSize(12);
    const QColor accent("#FF5E50"), text("#212831"), grey("#ADB4BE"), line("#F5F5F5");
    const bool checked = isChecked();
    p.setFont(big);
    p.setPen(checked ? accent : text);
    p.drawText(m_dayRect, Qt::AlignLeft | Qt::AlignVCenter, m_dayText);
    p.setFont(small);
    if (m_info.count > 0) {
        QColor dot = checked ? accent : grey;
        if (!checked)
            dot.setAlphaF(0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QRect(16, 60, 6, 6));
        p.setPen(checked ? accent : grey);
        p.drawText(QRect(26, 54, 70, 18), Qt::AlignLeft | Qt::AlignVCenter, m_lessonText);
    }
    if (checked) {
        p.setPen(QPen(accent, 4));
        p.drawLine(0, height() - 3, width(), height() - 3);
        p.setPen(QPen(line, 1));
        p.drawLine(0, 0, 0, height() - 5);
    } else {
        p.setPen(QPen(line, 1));
        p.drawLine(0, 0, 0, height() - 1);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
    p.setPen(grey);
    p.drawText(QRect(117, 18, 24, 24), Qt::AlignLeft | Qt::AlignVCenter, m_weekday);
}

DateListWidget::DateListWidget(QWidget *parent)
    : QWidget(parent), m_calendar(new CalendarWidget(this)), m_group(new QButtonGroup(this))
{
    m_scroll = makeStrip(this, &m_content, &m_row);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *prev = new QPushButton(QStringLiteral("‹"), this);
    auto *next = new QPushButton(QStringLiteral("›"), this);
    auto *cal = new QPushButton(QStringLiteral("日历"), this);
    l->addWidget(prev);
    l->addWidget(m_scroll, 1);
    l->addWidget(next);
    l->addWidget(cal);
    m_group->setExclusive(true);
    for (int i = 0; i < 21; ++i) {
        auto *c = new DateWidget(m_content);
        c->setFixedSize(kCellWidth, kCellHeight);
        m_row->addWidget(c);
        m_cells << c;
        m_group->addButton(c);
    }
    connect(m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this, [this](QAbstractButton *b) {
        emit sigSelectedDate(static_cast<DateWidget *>(b)->dayInfo().date);
    });
    connect(prev, &QPushButton::clicked, this, &DateListWidget::onLeftClick);
    connect(next, &QPushButton::clicked, this, &DateListWidget::onRightClick);
    connect(cal, &QPushButton::clicked, this, [this, cal] {
        m_calendar->move(cal->mapToGlobal(QPoint(cal->width() - 340, cal->height())));
        m_calendar->show();
    });
    connect(m_calendar, &CalendarWidget::sigSelectedDate, this, [this](QDate d) {
        setWeekOf(d);
        emit sigSelectedDate(d);
    });
    setFixedHeight(kCellHeight);
    setMinimumWidth(7 * kCellWidth + 120);
}

void DateListWidget::setWeekOf(const QDate &date)
{
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    const QDate first = monday.addDays(-7);
    for (int i = 0; i < 21; ++i)
        m_cells[i]->setDayInfo(DayLessonCount{first.addDays(i), 0, 0});
    fill(7, monday, monday.addDays(6));
    m_scroll->horizontalScrollBar()->setValue(7 * kCellWidth);
    m_calendar->calendar()->setSelectedDate(date);
    updateWeekSelected(date);
}

void DateListWidget::fill(int first, const QDate &start, const QDate &end)
{
    QList<DayLessonCount> days;
    DataProvider::instance()->getClassNumInPeriod(start, end, days);
    LearnCenterProxy::instance()->showContentPage();
    for (int i = 0; i < 7 && i < days.size(); ++i)
        m_cells[first + i]->setDayInfo(days.at(i));
}

void DateListWidget::slide(bool back)
{
    const QDate mid = m_cells.at(7)->dayInfo().date;
    const QDate midEnd = m_cells.at(13)->dayInfo().date;
    const QDate start = back ? mid.addDays(-7) : midEnd.addDays(1);
    const QDate end = back ? mid.addDays(-1) : midEnd.addDays(7);
    qInfo() << (back ? "request pre " : "request week ") << "from: " << start << " to: " << end;
    fill(back ? 0 : 14, start, end);
    if (m_animation)
        return;
    auto *a = slideScrollBar(m_scroll, (back ? -7 : 7) * kCellWidth, kAnimationMs, this);
    connect(a, &QPropertyAnimation::finished, this, back ? &DateListWidget::updateWidget_pre
                                                         : &DateListWidget::updateWidget_back);
    m_animation = a;
    a->start();
}

void DateListWidget::onLeftClick()
{
    slide(true);
}

void DateListWidget::onRightClick()
{
    slide(false);
}

void DateListWidget::updateWidget_back()
{
    recycleWeek(false);
}

void DateListWidget::updateWidget_pre()
{
    recycleWeek(true);
}

void DateListWidget::recycleWeek(bool back)
{
    // After sliding, the week that left the view is recreated on the other
    // side, dated on from its neighbour so the next slide knows its days.
    for (int i = 0; i < 7; ++i) {
        DateWidget *old = back ? m_cells.takeLast() : m_cells.takeFirst();
        m_row->removeWidget(old);
        m_group->removeButton(old);
        old->deleteLater();
        auto *c = new DateWidget(m_content);
        c->setFixedSize(kCellWidth, kCellHeight);
        if (back) {
            c->setDayInfo(DayLessonCount{m_cells.first()->dayInfo().date.addDays(-1), 0, 0});
            m_row->insertWidget(0, c);
            m_cells.prepend(c);
        } else {
            c->setDayInfo(DayLessonCount{m_cells.last()->dayInfo().date.addDays(1), 0, 0});
            m_row->addWidget(c);
            m_cells << c;
        }
        m_group->addButton(c);
    }
    m_scroll->horizontalScrollBar()->setValue(7 * kCellWidth);
    if (m_animation)
        m_animation->deleteLater();
    m_animation = nullptr;
    updateWeekSelected(m_calendar->calendar()->selectedDate());
}

void DateListWidget::updateWeekSelected(const QDate &date)
{
    qInfo() << "====DateListWidget::updateWeekSelected" << date;
    if (!date.isValid()) {
        qInfo() << "updateWeekSelected error";
        return;
    }
    for (DateWidget *c : qAsConst(m_cells))
        if (c->dayInfo().date == date)
            c->setChecked(true);
}

}  // namespace replay
