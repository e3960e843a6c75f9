#pragma once
// The learning centre's lesson data from the service. DataProvider is the
// facade on the GUI thread; DataProviderImp lives on a worker thread of its
// own and posts the requests there (its network helpers answer on that
// thread). The card and day-count calls block the caller in the modal
// loading dialog until the worker has finished, and only then copy the
// results; the month request answers with sigDateForMonthFinish.

#include "LearnCenterTypes.h"
#include "LoadingDlg.h"

#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QPointer>

class QEventLoop;
class QThread;
class QWidget;

namespace replay {


// The addresses and student id a request needs, copied on the GUI thread.
struct ProviderConfig {
    QString classCardUrl, lessonCountUrl, lessonDateUrl, stuId;
};

class DataProviderImp : public QObject {
    Q_OBJECT
public:
    explicit DataProviderImp(QObject *parent = nullptr);

    void setConfig(const ProviderConfig &config);

    // Results of the last requests; read only after sigFinish/sigMonthFinish.
    QList<CourseCardInfo> cards() const { return m_cards; }
    CouListPar cardPage() const { return m_page; }
    int cardResult() const { return m_cardResult; }
    QList<DayLessonCount> days() const { return m_days; }
    int countResult() const { return m_countResult; }
    // The month request runs beside the GUI thread's reading: guarded.
    QList<QDate> dates(int *result = nullptr) const;

    // The Monday on or before the first day of `cur`'s month.
    static QDate monthGridStart(const QDate &cur);
    // A card answer read into cards and page record; returns the result
    // (1 cards, 2 none or no "data"/"tasks").
    static int readClassCards(const QJsonValue &reply, QList<CourseCardInfo> &cards, CouListPar &page);
    // A day-count answer for start..end.
    static QList<DayLessonCount> readDayCounts(const QJsonValue &reply, const QDate &start, const QDate &end);

public slots:
    void sltRequestClassCard(QDate start, int direction);
    void sltRequestClassNumInPeriod(QDate start, QDate end);
    void sltRequestCourseDatesBySection(QDate cur);
    void sigRequestCourseCard(replay::FilterType) {}
    void sigRequestCourseCardAsyn(replay::FilterType) {}
    void sigRequestCourseConfig() {}
    void sigRequestChapterList(replay::CourseToChapterPar) {}

signals:
    void sigFinish();
    void sigMonthFinish();
    void sigCourseCardFinish();

private slots:
    void onResponseClassCard(bool stat, QJsonValue json_value, QString err_msg);
    void onResponseClassNumInPeriod(bool stat, QJsonValue json_value, QString err_msg);
    void onResponseCourseDatesBySection(bool stat, QJsonValue json_value, QString err_msg);

private:
    ProviderConfig config() const;

    mutable QMutex m_configMutex;
    ProviderConfig m_config;
    QList<CourseCardInfo> m_cards;
    CouListPar m_page;
    int m_cardResult = 0;
    QList<DayLessonCount> m_days;
    int m_countResult = 0;
    mutable QMutex m_datesMutex;
    QList<QDate> m_dates;
    int m_datesResult = 0;
};

class DataProvider : public QObject {
    Q_OBJECT
public:
    explicit DataProvider(QObject *parent = nullptr);
    ~DataProvider() override;
    // The process-wide provider, made on first use (GUI thread).
    static DataProvider *instance();

    // What a blocking call returns when it was refused because another one
    // still waits: nothing was asked of the service.
    static constexpr int kRefused = -2;

    // Direction 1: later lessons, 2: earlier ones. Returns the card result
    // (1, 2, -1 for a failed request, or kRefused).
    int getClassCards(QDate start, int direction, QList<CourseCardInfo> &cards, CouListPar &par);
    // Returns 1, -1 for a failed request, or kRefused.
    int getClassNumInPeriod(QDate start, QDate end, QList<DayLessonCount> &days);
    void requestCourseDateForMonth(QDate cur);
    void setDialogParent(QWidget *parent);

    QThread *workerThread() const { return m_thread; }
    LoadingDlg *loadingDialog() const { return m_dlg; }

signals:
    void startNetWorkRequest();
    void sigDateForMonthFinish(int ret, QList<QDate> &courseDates);
    void sigRequestCoursCardFinish(int ret, QList<replay::CourseCardInfo> &lst, replay::CouListPar &par);

    void sigRequestCourseDateForMonth(QDate cur);
    void sigRequestClassCard(QDate start, int direction);
    void sigRequestClassNumInPeriod(QDate start, QDate end);
    void sigRequestCourseCard(replay::FilterType type);
    void sigRequestCourseCardAsyn(replay::FilterType type);
    void sigRequestCourseConfig();
    void sigRequestChapterList(replay::CourseToChapterPar par);

public slots:
    void sltFinish();
    void sltMonthFinish();
    void sltRequestCoursCardFinish() {}

private:
    bool beginWait();
    void waitForFinish();
    void pushConfig();

    DataProviderImp *m_imp;
    QPointer<LoadingDlg> m_dlg;
    QEventLoop *m_waitLoop = nullptr;
    QThread *m_thread;
    bool m_dialogReparented = false;
    bool m_waiting = false;
    bool m_finished = true;
};

}  // namespace replay
