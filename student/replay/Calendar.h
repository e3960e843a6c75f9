#pragma once
// The learning centre's date pickers: a month calendar whose day buttons
// mark the days with lessons, and a three-week strip of day cells with the
// number of lessons per day. Both drive the card strip (a chosen day moves
// it there).

#include "LearnCenterTypes.h"

#include <QDate>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPropertyAnimation;
class QScrollArea;

namespace replay {

QMap<int, QString> &weekdayNames();

class CalendarButton : public QPushButton {
    Q_OBJECT
public:
    explicit CalendarButton(QWidget *parent = nullptr);
    void setDate(const QDate &date);
    void setHasCourse(bool has);
    QDate date() const { return m_date; }
    bool hasCourse() const { return m_hasCourse; }
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QDate m_date;
    bool m_hasCourse = false;
};

class CCalendarWidget : public QWidget {
    Q_OBJECT
public:
    explicit CCalendarWidget(QWidget *parent = nullptr);
    void showMonth(const QDate &date);
    void markCourseDates();
    void syncSelection();
    void setSelectedDate(const QDate &date) { m_selected = date; syncSelection(); }
    QDate selectedDate() const { return m_selected; }
    QDate shownDate() const { return m_shown; }
    void setCourseDates(const QList<QDate> &dates) { m_courseDates = dates; }
    QList<CalendarButton *> buttons() const { return m_buttons; }
    QString monthText() const;

signals:
    void sigDayClicked(QDate date);

public slots:
    void sltShowPrevMonth();
    void sltShowNextMonth();

private:
    void moveMonth(int months);

    QLabel *m_month;
    QList<CalendarButton *> m_buttons;
    QButtonGroup *m_group;
    QDate m_shown;
    QDate m_selected;
    QList<QDate> m_courseDates;
    QString m_format = QStringLiteral("yyyy年M月");
    bool m_updating = false;
};

class CalendarWidget : public QWidget {
    Q_OBJECT
public:
    explicit CalendarWidget(QWidget *parent = nullptr);
    CCalendarWidget *calendar() const { return m_calendar; }
signals:
    void sigSelectedDate(QDate date);
    void sigCloseCalendar();
private:
    CCalendarWidget *m_calendar;
};

class DayLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

class DateWidget : public QPushButton {
    Q_OBJECT
public:
    explicit DateWidget(QWidget *parent = nullptr);
    void setDayInfo(const DayLessonCount &info);
    DayLessonCount dayInfo() const { return m_info; }
    QString dayText() const { return m_dayText; }
    QRect dayRect() const { return m_dayRect; }
    QString lessonText() const { return m_lessonText; }
    QString weekdayText() const { return m_weekday; }
    bool hasDot() const { return m_info.count > 0; }
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    DayLessonCount m_info;
    QString m_dayText, m_weekday, m_lessonText;
    QRect m_dayRect{16, 16, 24, 26};
};

class DateListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 150;
    static constexpr int kCellHeight = 84;
    static constexpr int kAnimationMs = 300;

    explicit DateListWidget(QWidget *parent = nullptr);
    // Fills the three weeks around `date` (its week in the middle).
    void setWeekOf(const QDate &date);
    void updateWeekSelected(const QDate &date);
    QList<DateWidget *> cells() const { return m_cells; }
    CalendarWidget *calendarPopup() const { return m_calendar; }

signals:
    void sigSelectedDate(QDate date);

public slots:
    void onLeftClick();
    void onRightClick();
    void updateWidget_pre();
    void updateWidget_back();

private:
    void fill(int first, const QDate &start, const QDate &end);
    void slide(bool back);
    void recycleWeek(bool back);

    CalendarWidget *m_calendar;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QHBoxLayout *m_row;
    QList<DateWidget *> m_cells;
    QButtonGroup *m_group;
    QPointer<QPropertyAnimation> m_animation;
};

}  // namespace replay
