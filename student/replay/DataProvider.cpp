#include "DataProvider.h"

#include "Context.h"
#include "LoadingDlg.h"
#include "NetworkHelper.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QVariant>

using zor::network::NetworkHelper;

namespace replay {

namespace {

constexpr int kTimeoutMs = 30000;
constexpr char kDateFormat[] = "yyyy-MM-dd";
// Cards carry a chapter-list address that nothing here reads.
constexpr char kChapterListPath[] = "/vivadazive/api/course/chapterList";

int intOf(const QJsonValue &v)
{
    return v.toVariant().toInt();
}

QString dateText(const QDate &d)
{
    return d.toString(QLatin1String(kDateFormat));
}

CourseCardInfo readCard(const QJsonObject &o)
{
    CourseCardInfo c;
    c.kind = 1;
    c.isGray = 0;
    c.planId = QStringLiteral("0");
    c.chapterListUrl = QLatin1String(kChapterListPath);
    c.day = o.value(QLatin1String("day")).toString();
    c.startTime = o.value(QLatin1String("startTime")).toString();
    c.endTime = o.value(QLatin1String("endTime")).toString();
    c.stime = o.value(QLatin1String("stime")).toVariant().toLongLong();
    c.etime = o.value(QLatin1String("etime")).toVariant().toLongLong();
    c.date = QDateTime::fromSecsSinceEpoch(c.stime).date();
    if (o.contains(QLatin1String("planId")))
        c.planId = o.value(QLatin1String("planId")).toVariant().toString();
    const QJsonObject quick = o.value(QLatin1String("quick")).toObject();
    c.showFlag = intOf(quick.value(QLatin1String("show")));
    c.tips = quick.value(QLatin1String("tips")).toString();
    c.tips1 = quick.value(QLatin1String("tips1")).toString();
    c.getInfoUrl = quick.value(QLatin1String("getInfoUrl")).toString();
    c.rstatus = intOf(quick.value(QLatin1String("rstatus")));
    c.buttonText = quick.value(QLatin1String("buttonText")).toString();
    c.course_type = intOf(o.value(QLatin1String("course_type")));
    c.commodity_type = intOf(o.value(QLatin1String("commodity_type")));
    c.course_status = intOf(o.value(QLatin1String("course_status")));
    c.show_comment = intOf(o.value(QLatin1String("show_comment")));
    c.course_id = intOf(o.value(QLatin1String("course_id")));
    c.isGray = intOf(o.value(QLatin1String("isGray")));
    c.answered_survey = o.value(QLatin1String("answered_survey")).toBool();
    c.type = intOf(o.value(QLatin1String("type")));
    c.bgImg = o.value(QLatin1String("bgImg")).toString();
    c.planName = o.value(QLatin1String("planName")).toString();
    c.iconText = o.value(QLatin1String("iconText")).toString();
    c.courseName = o.value(QLatin1String("courseName")).toString();
    for (const QJsonValue &t : o.value(QLatin1String("teachers")).toArray()) {
        const QJsonObject to = t.toObject();
        TeacherEntry e;
        e.content = to.value(QLatin1String("content")).toString();
        e.imgUrl = to.value(QLatin1String("imgUrl")).toString();
        e.type = intOf(to.value(QLatin1String("type")));
        c.teachers.append(e);
    }

    switch (c.type) {
    case 1: c.liveState = (c.rstatus == 4 || c.rstatus == 5) ? 2 : 3; break;
    case 3: c.liveState = c.rstatus == 2 ? 2 : 3; break;
    case 4: c.liveState = 4; break;
    case 2: c.liveState = 1; break;
    default: break;
    }
    if (c.course_status <= 3) {
        c.buttonState = 2;
        c.buttonText = QStringLiteral("进入教室");
    } else if (c.course_status == 4) {
        c.buttonState = 3;
        c.buttonText = QStringLiteral("查看回放");
    } else if (c.course_status >= 5 && c.course_status <= 7) {
        c.buttonState = 1;
    }
    return c;
}

}  // namespace

// ---- worker ----------------------------------------------------------------

DataProviderImp::DataProviderImp(QObject *parent) : QObject(parent) {}

void DataProviderImp::setConfig(const ProviderConfig &config)
{
    QMutexLocker lock(&m_configMutex);
    m_config = config;
}

QList<QDate> DataProviderImp::dates(int *result) const
{
    QMutexLocker lock(&m_datesMutex);
    if (result)
        *result = m_datesResult;
    return m_dates;
}

ProviderConfig DataProviderImp::config() const
{
    QMutexLocker lock(&m_configMutex);
    return m_config;
}

QDate DataProviderImp::monthGridStart(const QDate &cur)
{
    const QDate first(cur.year(), cur.month(), 1);
    return first.addDays(1 - first.dayOfWeek());
}

int DataProviderImp::readClassCards(const QJsonValue &reply, QList<CourseCardInfo> &cards, CouListPar &page)
{
    cards.clear();
    const QJsonObject root = reply.toObject();
    const QJsonValue data = root.value(QLatin1String("data"));
    if (!data.isObject() || !data.toObject().contains(QLatin1String("tasks")))
        return 2;
    const QJsonObject tasks = data.toObject().value(QLatin1String("tasks")).toObject();
    page.startDay = tasks.value(QLatin1String("startDay")).toString();
    page.endDay = tasks.value(QLatin1String("endDay")).toString();
    page.position = intOf(tasks.value(QLatin1String("position")));
    for (const QJsonValue &v : tasks.value(QLatin1String("list")).toArray())
        if (v.isObject())
            cards.append(readCard(v.toObject()));
    if (cards.isEmpty()) {
        qInfo() << "DataProviderImp::updateClassCardData m_classInfo is empty.";
        return 2;
    }
    // A lesson of type 2 moves behind the first later card that starts
    // before it.
    for (int i = 0; i < cards.size(); ++i) {
        if (cards.at(i).type != 2)
            continue;
        for (int j = i; j < cards.size(); ++j) {
            if (cards.at(j).stime < cards.at(i).stime) {
                cards.swapItemsAt(i, j);
                break;
            }
        }
    }
    for (int i = 0; i < cards.size(); ++i)
        cards[i].dateFlag = (i > 0 && cards.at(i - 1).date == cards.at(i).date) ? cards.at(i - 1).dateFlag + 1 : 1;
    return 1;
}

QList<DayLessonCount> DataProviderImp::readDayCounts(const QJsonValue &reply, const QDate &start, const QDate &end)
{
    QList<DayLessonCount> days;
    const QJsonObject root = reply.toObject();
    if (root.contains(QLatin1String("data")) && start.isValid() && end.isValid()) {
        for (QDate d = start; d <= end; d = d.addDays(1))
            days.append(DayLessonCount{d, 0, 0});
        const QJsonObject list =
            root.value(QLatin1String("data")).toObject().value(QLatin1String("list")).toObject();
        int taken = 0;
        for (auto it = list.constBegin(); it != list.constEnd() && taken < days.size(); ++it, ++taken) {
            const QDate d = QDate::fromString(it.key(), QLatin1String(kDateFormat));
            if (!d.isValid() || d < start || d > end)
                continue;
            days[int(start.daysTo(d))].count = it.value().toVariant().toInt();
        }
    }
    return days;
}

void DataProviderImp::sltRequestClassCard(QDate start, int direction)
{
    m_cards.clear();
    m_cardResult = 0;
    const ProviderConfig c = config();
    auto *helper = new NetworkHelper(this, QStringLiteral("requestClassCard"));
    connect(helper, &NetworkHelper::httpFinished, this, &DataProviderImp::onResponseClassCard);
    const QJsonObject body{{"stuId", c.stuId}, {"date", dateText(start)}, {"num", 8}, {"direction", direction}};
    helper->post(c.classCardUrl, QJsonDocument(body).toJson(QJsonDocument::Compact), true, kTimeoutMs);
}

void DataProviderImp::sltRequestClassNumInPeriod(QDate start, QDate end)
{
    m_days.clear();
    m_countResult = 0;
    const ProviderConfig c = config();
    auto *helper = new NetworkHelper(this, QStringLiteral("requestClassNumInPeriod"));
    helper->setProperty("startDataStr", dateText(start));
    helper->setProperty("endDataStr", dateText(end));
    connect(helper, &NetworkHelper::httpFinished, this, &DataProviderImp::onResponseClassNumInPeriod);
    const QJsonObject body{{"stuId", c.stuId}, {"startTime", dateText(start)}, {"endTime", dateText(end.addDays(1))}};
    helper->post(c.lessonCountUrl, QJsonDocument(body).toJson(QJsonDocument::Compact), true, kTimeoutMs);
}

void DataProviderImp::sltRequestCourseDatesBySection(QDate cur)
{
    {
        QMutexLocker lock(&m_datesMutex);
        m_dates.clear();
        m_datesResult = 0;
    }
    const ProviderConfig c = config();
    auto *helper = new NetworkHelper(this, QStringLiteral("requestCourseDatesBySection"));
    connect(helper, &NetworkHelper::httpFinished, this, &DataProviderImp::onResponseCourseDatesBySection);
    const QDate first = monthGridStart(cur);
    const QJsonObject body{{"startDate", dateText(first)}, {"endDate", dateText(first.addDays(41))}};
    helper->post(c.lessonDateUrl, QJsonDocument(body).toJson(QJsonDocument::Compact), true, kTimeoutMs);
}

void DataProviderImp::onResponseClassCard(bool stat, QJsonValue json_value, QString err_msg)
{
    if (QObject *helper = sender())
        helper->deleteLater();
    if (!stat) {
        qWarning() << "[DataProviderImp] class cards failed:" << err_msg;
        m_cards.clear();
        m_cardResult = -1;
    } else {
        m_cardResult = readClassCards(json_value, m_cards, m_page);
    }
    emit sigFinish();
}

void DataProviderImp::onResponseClassNumInPeriod(bool stat, QJsonValue json_value, QString err_msg)
{
    QDate start, end;
    if (QObject *helper = sender()) {
        start = QDate::fromString(helper->property("startDataStr").toString(), QLatin1String(kDateFormat));
        end = QDate::fromString(helper->property("endDataStr").toString(), QLatin1String(kDateFormat));
        helper->deleteLater();
    }
    if (stat) {
        m_countResult = 1;
        m_days = readDayCounts(json_value, start, end);
    } else {
        qWarning() << "[DataProviderImp] day counts failed:" << err_msg;
        m_countResult = -1;
    }
    if (m_days.isEmpty())
        for (int i = 0; i < 7; ++i)
            m_days.append(DayLessonCount{start.addDays(i), 0, 0});
    emit sigFinish();
}

void DataProviderImp::onResponseCourseDatesBySection(bool stat, QJsonValue json_value, QString err_msg)
{
    if (QObject *helper = sender())
        helper->deleteLater();
    QMutexLocker lock(&m_datesMutex);
    if (stat) {
        m_datesResult = 1;
        const QJsonArray list = json_value.toObject()
                                    .value(QLatin1String("data")).toObject()
                                    .value(QLatin1String("liveDate")).toObject()
                                    .value(QLatin1String("date")).toArray();
        for (const QJsonValue &v : list)
            m_dates.append(QDate::fromString(v.toString(), QLatin1String(kDateFormat)));
    } else {
        qWarning() << "[DataProviderImp] lesson dates failed:" << err_msg;
        m_datesResult = -1;
    }
    lock.unlock();
    emit sigMonthFinish();
}

// ---- facade ----------------------------------------------------------------

DataProvider::DataProvider(QObject *parent)
    : QObject(parent), m_imp(new DataProviderImp), m_thread(new QThread(this))
{
    qRegisterMetaType<FilterType>("FilterType");
    qRegisterMetaType<CourseToChapterPar>("CourseToChapterPar");
    connect(m_imp, &DataProviderImp::sigFinish, this, &DataProvider::sltFinish);
    connect(m_imp, &DataProviderImp::sigMonthFinish, this, &DataProvider::sltMonthFinish);
    connect(m_imp, &DataProviderImp::sigCourseCardFinish, this, &DataProvider::sltRequestCoursCardFinish);
    connect(this, &DataProvider::sigRequestCourseDateForMonth, m_imp, &DataProviderImp::sltRequestCourseDatesBySection);
    connect(this, &DataProvider::sigRequestClassCard, m_imp, &DataProviderImp::sltRequestClassCard);
    connect(this, &DataProvider::sigRequestClassNumInPeriod, m_imp, &DataProviderImp::sltRequestClassNumInPeriod);
    connect(this, &DataProvider::sigRequestCourseCard, m_imp, &DataProviderImp::sigRequestCourseCard);
    connect(this, &DataProvider::sigRequestCourseCardAsyn, m_imp, &DataProviderImp::sigRequestCourseCardAsyn);
    connect(this, &DataProvider::sigRequestCourseConfig, m_imp, &DataProviderImp::sigRequestCourseConfig);
    connect(this, &DataProvider::sigRequestChapterList, m_imp, &DataProviderImp::sigRequestChapterList);
    m_imp->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
    m_dlg = new LoadingDlg(nullptr);
}

DataProvider::~DataProvider()
{
    m_thread->quit();
    m_thread->wait();
    delete m_imp;
    if (!m_dialogReparented)
        delete m_dlg.data();
}

DataProvider *DataProvider::instance()
{
    static DataProvider *provider = new DataProvider;  // lives until the process ends
    return provider;
}

void DataProvider::pushConfig()
{
    const ContextData &d = *Context::instance()->data();
    m_imp->setConfig(ProviderConfig{d.classCardUrl, d.lessonCountUrl, d.lessonDateUrl, d.stuId});
}

bool DataProvider::beginWait()
{
    // The dialog's loop runs other events: a second blocking call from one
    // of them would share the worker's results with the first.
    if (m_waiting) {
        qWarning() << "[DataProvider] a blocking request is already waiting; refused";
        return false;
    }
    m_waiting = true;
    m_finished = false;
    pushConfig();
    return true;
}

void DataProvider::waitForFinish()
{
    // Returns only after the worker's sigFinish, whose results are read
    // next: the dialog cannot be closed by the user, a loop ended any other
    // way is entered again, and without the dialog (its parent is gone) a
    // plain loop waits instead.
    while (!m_finished) {
        if (m_dlg) {
            m_dlg->exec();
        } else {
            QEventLoop loop;
            m_waitLoop = &loop;
            loop.exec();
            m_waitLoop = nullptr;
        }
    }
    m_waiting = false;
}

int DataProvider::getClassCards(QDate start, int direction, QList<CourseCardInfo> &cards, CouListPar &par)
{
    if (!beginWait())
        return kRefused;
    emit startNetWorkRequest();
    emit sigRequestClassCard(start, direction);
    waitForFinish();
    const int ret = m_imp->cardResult();
    qInfo() << "----------------------" << ret;
    cards = m_imp->cards();
    par = m_imp->cardPage();
    return ret;
}

int DataProvider::getClassNumInPeriod(QDate start, QDate end, QList<DayLessonCount> &days)
{
    if (!beginWait())
        return kRefused;
    emit sigRequestClassNumInPeriod(start, end);
    waitForFinish();
    days = m_imp->days();
    return m_imp->countResult();
}

void DataProvider::requestCourseDateForMonth(QDate cur)
{
    pushConfig();
    emit sigRequestCourseDateForMonth(cur);
}

void DataProvider::setDialogParent(QWidget *parent)
{
    if (!m_dlg)
        return;
    const Qt::WindowFlags flags = m_dlg->windowFlags();
    m_dlg->setParent(parent, flags);
    m_dialogReparented = true;
}

void DataProvider::sltFinish()
{
    m_finished = true;
    if (m_dlg)
        m_dlg->done(0);
    if (m_waitLoop)
        m_waitLoop->quit();
}

void DataProvider::sltMonthFinish()
{
    int ret = 0;
    QList<QDate> dates = m_imp->dates(&ret);
    emit sigDateForMonthFinish(ret, dates);
}

}  // namespace replay
