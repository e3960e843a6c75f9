// Fetching over loopback servers: the board data downloader (one file at a
// time, MD5 checks, bounded retries, refused tasks) and the learning
// centre's data provider on its worker thread (requests, answers, the
// modal wait).

#include "Context.h"
#include "DataProvider.h"
#include "DownloadGuard.h"
#include "HostileCases.h"
#include "HttpServer.h"
#include "LoadingDlg.h"
#include "NetworkHelper.h"
#include "ReadRelayData.h"
#include "ReplayDataDownLoader.h"
#include "TestEnv.h"
#include "Utils.h"
#include "Wait.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace replay;
using zor::http::Request;
using zor::http::Response;
using Task = ReplayDataDownLoader::DataResource;

Q_DECLARE_METATYPE(QList<QDate>)

namespace {

QString md5(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

QJsonObject bodyOf(const Request &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

QByteArray card(const QString &day, qint64 stime, int type, int status, const QString &buttonText = "x")
{
    return QJsonDocument(QJsonObject{{"day", day}, {"stime", stime}, {"planId", 9}, {"type", type},
                                     {"course_status", status},
                                     {"quick", QJsonObject{{"buttonText", buttonText}, {"rstatus", "4"}}}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

class ReplayFetchTest : public QObject {
    Q_OBJECT
    zortest::TempHome m_home;
    zor::http::Server m_server;
    QTemporaryDir m_dir;
    QByteArray m_cardReply;
    QByteArray m_countReply;
    int m_status = 200;
    int m_delayMs = 0;
    std::unique_ptr<zortest::HostileHttpsServer> m_hostile;

    // The misbehaving server (its certificate in the CA bundle beside the
    // test programs), started on first use.
    bool startHostile()
    {
        if (!m_hostile)
            m_hostile = zortest::HostileHttpsServer::startTrusted();
        return bool(m_hostile);
    }

    Task task(int index, const QString &name, const QString &sum)
    {
        Task t;
        t.url = m_server.baseUrl() + "/files/" + name;
        t.md5 = sum;
        t.localPath = m_dir.filePath(QStringLiteral("%1_%2").arg(index).arg(name));
        t.index = index;
        return t;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.routePrefix("GET", "/files/", [](const Request &r) {
            Response res = Response::bytes("content of " + r.path.toUtf8(), "application/octet-stream", "");
            res.delayMs = 100;
            return res;
        });
        m_server.route("POST", "/card", [this](const Request &) {
            Response r = Response::json(m_cardReply, m_status);
            r.delayMs = m_delayMs;
            return r;
        });
        m_server.route("POST", "/count", [this](const Request &) { return Response::json(m_countReply, m_status); });
        m_server.route("POST", "/dates", [](const Request &) {
            return Response::json(R"({"data":{"liveDate":{"date":["2021-03-02","2021-03-09"]}}})");
        });
        ContextData &d = *Context::instance()->data();
        d.classCardUrl = m_server.baseUrl() + "/card";
        d.lessonCountUrl = m_server.baseUrl() + "/count";
        d.lessonDateUrl = m_server.baseUrl() + "/dates";
        d.stuId = "1001";
    }

    void init()
    {
        m_server.clearRequests();
        m_status = 200;
        m_delayMs = 0;
        ReplayDataDownLoader::setRetryBaseMs(3000);
        // A case that stopped half-way leaves no short time rules behind.
        DownloadLimits::resetTiming();
    }

    // ---- downloader -----------------------------------------------------

    void retryDelaysGrowFrom3000()
    {
        QCOMPARE(ReplayDataDownLoader::retryDelayMs(1), 3000);
        QCOMPARE(ReplayDataDownLoader::retryDelayMs(2), 6000);
        QCOMPARE(ReplayDataDownLoader::retryDelayMs(3), 9000);
        QCOMPARE(ReplayDataDownLoader::kMaxRetries, 3);
    }

    void filesComeOneAtATimeInListOrder()
    {
        ReplayDataDownLoader loader;
        QSignalSpy done(&loader, &ReplayDataDownLoader::downloadDataResourse);
        QList<int> runningAtRequest;
        auto c = connect(&m_server, &zor::http::Server::requestReceived, &loader, [&] {
            int running = 0;
            for (const Task &t : loader.tasks())
                running += t.state == ReplayDataDownLoader::Downloading;
            runningAtRequest << running;
        });
        QVector<Task> tasks;
        for (int i = 0; i < 3; ++i)
            tasks << task(i, QStringLiteral("f%1.dat").arg(i), md5("content of /files/f" + QByteArray::number(i) + ".dat"));
        loader.addTasks(tasks);
        QVERIFY(zortest::waitUntil([&] { return done.count() == 3; }, 10000));
        disconnect(c);
        QCOMPARE(runningAtRequest, (QList<int>{1, 1, 1}));
        const QList<Request> reqs = m_server.requests();
        QCOMPARE(reqs.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(reqs[i].path, QStringLiteral("/files/f%1.dat").arg(i));
            QCOMPARE(done[i][0].value<Task>().index, i);
            QCOMPARE(done[i][0].value<Task>().state, int(ReplayDataDownLoader::Done));
        }
    }

    void md5MismatchIsRetriedThenGivenUp()
    {
        ReplayDataDownLoader loader;
        QSignalSpy done(&loader, &ReplayDataDownLoader::downloadDataResourse);
        QList<qint64> at;
        QElapsedTimer clock;
        clock.start();
        // Bound to the loader: a failed check leaves no connection to this frame behind.
        auto c = connect(&m_server, &zor::http::Server::requestReceived, &loader, [&] { at << clock.elapsed(); });
        loader.addTasks({task(0, "bad.dat", md5("something else"))});
        // The first retry waits the real 3000 ms.
        QVERIFY(zortest::waitUntil([&] { return at.size() == 2; }, 8000));
        QVERIFY2(at[1] - at[0] >= 3000, qPrintable(QString::number(at[1] - at[0])));
        ReplayDataDownLoader::setRetryBaseMs(100);
        QVERIFY(zortest::waitUntil([&] { return at.size() == 4; }, 15000));
        QTest::qWait(1200);
        disconnect(c);
        QCOMPARE(at.size(), 1 + ReplayDataDownLoader::kMaxRetries);
        QCOMPARE(done.count(), 0);
        QCOMPARE(loader.tasks()[0].state, int(ReplayDataDownLoader::Failed));
    }

    // Data files against a hostile server: held to the reader's size while
    // written, a stall or drip ends the file, a failed file (its MD5
    // included) is removed.
    void dataFilesAgainstAHostileServer_data() { zortest::hostile::addCaseRows(); }
    void dataFilesAgainstAHostileServer()
    {
        using namespace zortest::hostile;
        QFETCH(QString, name);
        QVERIFY(startHostile());
        const Served served = serve(*m_hostile, name, "f.dat");
        const Case &c = served.c;
        DownloadLimits::setTiming(kWindowMs, kMinPerWindow, c.totalMs);
        DownloadLimits::setSizeRuleForTest(kFloorBytesPerSecond, kSizedMinimumMs);
        Utils::setSettingValue("replay", "MaxDataFileMB", QString::number(c.bound / (1024 * 1024)));
        QCOMPARE(ReadRelayData::maxFileBytes(), c.bound);
        const QString path = served.path;
        const qint64 sentBefore = served.sentBefore;
        Outcome o;
        Task t;
        t.url = m_hostile->url(path);
        t.md5 = md5(c.content);
        t.localPath = m_dir.filePath(QStringLiteral("hostile_%1").arg(QString(path).remove('/')));
        t.retries = ReplayDataDownLoader::kMaxRetries;  // one attempt
        {
            ReplayDataDownLoader loader;
            QSignalSpy done(&loader, &ReplayDataDownLoader::downloadDataResourse);
            o = run(t.localPath, [&] { loader.addTasks({t}); }, [&] {
                if (done.count() > 0)
                    return 1;
                return loader.tasks().value(0).state == ReplayDataDownLoader::Failed ? 0 : -1;
            });
        }
        o.sent = m_hostile->bytesSent() - sentBefore;
        DownloadLimits::resetTiming();
        Utils::setSettingValue("replay", "MaxDataFileMB", QString());
        const QString judged = judge("replay data", name, o, c.completes, c.bound);
        QVERIFY2(judged.isEmpty(), qPrintable(judged));
        if (o.ok)
            QCOMPARE(zortest::readFile(t.localPath), c.content);
    }

    // A stalled file fails on the stall rule, one of known size dripping
    // under the floor rate on its time limit, one of no or a huge length
    // dripping under the floor rate once the floor rate applies; each fails
    // alone and the next file of the recording comes in meanwhile.
    void slowFileDoesNotHoldUpTheNext_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("stall") << "stall";
        QTest::newRow("drip under the floor rate") << "drip under the floor rate";
        QTest::newRow("chunked drip") << "chunked drip";
        QTest::newRow("drip announcing 900 MB") << "drip announcing 900 MB";
    }
    void slowFileDoesNotHoldUpTheNext()
    {
        using namespace zortest::hostile;
        QFETCH(QString, name);
        QVERIFY(startHostile());
        const Served slow = serve(*m_hostile, name, "slow.dat");
        DownloadLimits::setTiming(kWindowMs, kMinPerWindow, slow.c.totalMs);
        DownloadLimits::setSizeRuleForTest(kFloorBytesPerSecond, kSizedMinimumMs);
        Utils::setSettingValue("replay", "MaxDataFileMB", QString::number(slow.c.bound / (1024 * 1024)));
        ReplayDataDownLoader::setRetryBaseMs(60000);
        zortest::HostileHttpsServer::Behaviour good;
        good.body = honestBody();
        m_hostile->serve("/s/good.dat", good);
        ReplayDataDownLoader loader;
        QSignalSpy done(&loader, &ReplayDataDownLoader::downloadDataResourse);
        Task a;
        a.url = m_hostile->url(slow.path);
        a.md5 = md5(slow.c.content);
        a.localPath = m_dir.filePath("s_0_slow.dat");
        Task b = a;
        b.url = m_hostile->url("/s/good.dat");
        b.md5 = md5(honestBody());
        b.localPath = m_dir.filePath("s_1_good.dat");
        b.index = 1;
        loader.addTasks({a, b});
        const bool next = zortest::waitUntil([&] { return done.count() > 0; }, 60000);
        DownloadLimits::resetTiming();
        Utils::setSettingValue("replay", "MaxDataFileMB", QString());
        QVERIFY(next);
        QCOMPARE(done.at(0).at(0).value<Task>().index, 1);
        QCOMPARE(loader.tasks().at(0).state, int(ReplayDataDownLoader::Downloading));  // waiting for its retry
        QVERIFY(!QFileInfo::exists(a.localPath));
    }

    void tasksSharingAPathBothChange()
    {
        ReplayDataDownLoader loader;
        QSignalSpy done(&loader, &ReplayDataDownLoader::downloadDataResourse);
        Task a = task(0, "same.dat", md5("content of /files/same.dat"));
        Task b = a;
        b.index = 1;
        loader.addTasks({a, b});
        QVERIFY(zortest::waitUntil([&] { return done.count() == 2; }, 5000));
        QTest::qWait(300);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(loader.tasks()[0].state, int(ReplayDataDownLoader::Done));
        QCOMPARE(loader.tasks()[1].state, int(ReplayDataDownLoader::Done));
    }

    void unsafeOrUncheckableTasksAreRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sum");
        QTest::newRow("empty md5") << QString() << QString();
        QTest::newRow("blank md5") << QString() << "  ";
        QTest::newRow("plain http elsewhere") << "http://example.com/a.dat" << "abc";
        QTest::newRow("https outside the service") << "https://example.com/a.dat" << "abc";
        QTest::newRow("file") << "file:///etc/passwd" << "abc";
    }
    void unsafeOrUncheckableTasksAreRefused()
    {
        QFETCH(QString, url);
        QFETCH(QString, sum);
        zor::network::NetworkHelper::setServiceHosts({"service.test"});
        ReplayDataDownLoader loader;
        Task t = task(0, "r.dat", sum);
        if (!url.isEmpty())
            t.url = url;
        loader.addTasks({t});
        QTest::qWait(400);
        zor::network::NetworkHelper::setServiceHosts({});
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(loader.tasks()[0].state, int(ReplayDataDownLoader::Failed));
    }

    // Without a data folder nothing is fetched, and nothing lands in the
    // working directory under a relative name.
    void unavailableDataFolderFailsTheDownload()
    {
        QTemporaryDir work;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(work.path());
        // HOME under a plain file: the data folder cannot be made.
        QFile blocker(work.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", work.filePath("blocker/home").toUtf8());
        const QString folder = ReplayDataDownLoader::cacheFolder();
        qputenv("HOME", home);
        QCOMPARE(folder, QString());

        ReplayDataDownLoader loader;
        QSignalSpy done(&loader, &ReplayDataDownLoader::downloadDataResourse);
        Task t = task(0, "r.dat", md5("content of /files/r.dat"));
        t.localPath = ReplayDataDownLoader::localPath(folder, "0101000000", 0, t.url);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("task 0 refused: .no data folder"));
        loader.addTasks({t});  // refused at once
        QDir::setCurrent(cwd);
        QCOMPARE(loader.tasks()[0].state, int(ReplayDataDownLoader::Failed));
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(done.count(), 0);
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"blocker"});
    }

    // ---- provider -------------------------------------------------------

    void helperAnswersOnItsOwnThread()
    {
        QThread worker;
        worker.start();
        QObject owner;
        owner.moveToThread(&worker);
        QThread *answeredOn = nullptr;
        m_cardReply = R"({"data":{}})";
        QMetaObject::invokeMethod(&owner, [&] {
            auto *h = new zor::network::NetworkHelper(&owner, "t");
            connect(h, &zor::network::NetworkHelper::httpFinished, &owner, [&, h] {
                answeredOn = QThread::currentThread();
                h->deleteLater();
            });
            h->post(m_server.baseUrl() + "/card", "{}", false, 5000);
        });
        QVERIFY(zortest::waitUntil([&] { return answeredOn != nullptr; }));
        QCOMPARE(answeredOn, &worker);
        QMetaObject::invokeMethod(&owner, [&] { owner.moveToThread(qApp->thread()); }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    }

    void classCardRequestAndAnswer()
    {
        // Three lessons on one day, two on the next.
        const qint64 day1 = QDateTime(QDate(2021, 3, 1), QTime(9, 0)).toSecsSinceEpoch();
        const qint64 day2 = day1 + 86400;
        m_cardReply = "{\"data\":{\"tasks\":{\"startDay\":\"2021-03-01\",\"endDay\":\"2021-03-02\",\"position\":\"3\",\"list\":["
                      + card("a", day1, 1, 0, "other") + "," + card("b", day1 + 60, 1, 4) + ","
                      + card("c", day1 + 120, 1, 6, "kept") + "," + card("d", day2, 4, 2) + ","
                      + card("e", day2 + 60, 1, 9) + "]}}}";
        DataProvider provider;
        QList<CourseCardInfo> cards;
        CouListPar par;
        QCOMPARE(provider.getClassCards(QDate(2021, 3, 1), 2, cards, par), 1);
        const QList<Request> reqs = m_server.requestsTo("/card");
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(bodyOf(reqs[0]), (QJsonObject{{"stuId", "1001"}, {"date", "2021-03-01"}, {"num", 8}, {"direction", 2}}));
        QCOMPARE(par.startDay, QStringLiteral("2021-03-01"));
        QCOMPARE(par.position, 3);
        QCOMPARE(cards.size(), 5);
        QList<int> flags;
        for (const CourseCardInfo &c : cards)
            flags << c.dateFlag;
        QCOMPARE(flags, (QList<int>{1, 2, 3, 1, 2}));
        QCOMPARE(cards[0].buttonText, QStringLiteral("进入教室"));
        QCOMPARE(cards[0].buttonState, 2);
        QCOMPARE(cards[1].buttonText, QStringLiteral("查看回放"));
        QCOMPARE(cards[1].buttonState, 3);
        QCOMPARE(cards[2].buttonText, QStringLiteral("kept"));
        QCOMPARE(cards[2].buttonState, 1);
        QCOMPARE(cards[4].buttonState, 0);
        QCOMPARE(cards[0].liveState, 2);  // type 1, rstatus 4
        QCOMPARE(cards[3].liveState, 4);
        QCOMPARE(cards[0].planId, QStringLiteral("9"));
    }

    void classCardResults_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::newRow("no data") << QByteArray(R"({"code":0})") << 200 << 2;
        QTest::newRow("no tasks") << QByteArray(R"({"data":{}})") << 200 << 2;
        QTest::newRow("empty list") << QByteArray(R"({"data":{"tasks":{"list":[]}}})") << 200 << 2;
        QTest::newRow("server error") << QByteArray(R"({"data":{"tasks":{}}})") << 500 << -1;
        QTest::newRow("not json") << QByteArray("<html>") << 200 << -1;
    }
    void classCardResults()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(int, result);
        m_cardReply = reply;
        m_status = status;
        DataProvider provider;
        QList<CourseCardInfo> cards;
        CouListPar par;
        QCOMPARE(provider.getClassCards(QDate(2021, 3, 1), 1, cards, par), result);
        QVERIFY(cards.isEmpty());
    }

    void blockingCallReturnsOnlyAfterTheWorkerFinished_data()
    {
        QTest::addColumn<bool>("dialogGone");
        QTest::newRow("loop ended early") << false;
        QTest::newRow("dialog deleted with its parent") << true;
    }
    void blockingCallReturnsOnlyAfterTheWorkerFinished()
    {
        QFETCH(bool, dialogGone);
        m_cardReply = "{\"data\":{\"tasks\":{\"list\":[" + card("a", 1614589200, 1, 0) + "]}}}";
        m_delayMs = 600;
        DataProvider provider;
        if (dialogGone) {
            auto *parent = new QWidget;
            provider.setDialogParent(parent);
            delete parent;
            QVERIFY(!provider.loadingDialog());
        } else {
            // Someone ends the dialog's loop early: the wait goes on.
            QTimer::singleShot(100, &provider, [&] { provider.loadingDialog()->done(1); });
            QTimer::singleShot(150, &provider, [&] { provider.loadingDialog()->reject(); });
        }
        QElapsedTimer t;
        t.start();
        QList<CourseCardInfo> cards;
        CouListPar par;
        QCOMPARE(provider.getClassCards(QDate(2021, 3, 1), 1, cards, par), 1);
        QVERIFY2(t.elapsed() >= 550, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(cards.size(), 1);
        QVERIFY(provider.workerThread()->isRunning());
    }

    void dayCounts()
    {
        m_countReply = R"({"data":{"list":{"2021-02-28":5,"2021-03-01":"2","2021-03-03":1,"2021-03-09":4}}})";
        DataProvider provider;
        QList<DayLessonCount> days;
        QCOMPARE(provider.getClassNumInPeriod(QDate(2021, 3, 1), QDate(2021, 3, 7), days), 1);
        QCOMPARE(bodyOf(m_server.requestsTo("/count").value(0)),
                 (QJsonObject{{"stuId", "1001"}, {"startTime", "2021-03-01"}, {"endTime", "2021-03-08"}}));
        QCOMPARE(days.size(), 7);
        QList<int> counts;
        for (const DayLessonCount &d : days)
            counts << d.count;
        QCOMPARE(counts, (QList<int>{2, 0, 1, 0, 0, 0, 0}));
        QCOMPARE(days[6].date, QDate(2021, 3, 7));

        m_status = 500;
        QCOMPARE(provider.getClassNumInPeriod(QDate(2021, 3, 1), QDate(2021, 3, 7), days), -1);
        QCOMPARE(days.size(), 7);
        QCOMPARE(days[0].date, QDate(2021, 3, 1));
        for (const DayLessonCount &d : days)
            QCOMPARE(d.count, 0);
    }

    void monthDatesSpanSixWeeks_data()
    {
        QTest::addColumn<QDate>("cur");
        QTest::newRow("first") << QDate(2021, 3, 1);
        QTest::newRow("middle") << QDate(2021, 3, 15);
        QTest::newRow("last") << QDate(2021, 3, 31);
    }
    void monthDatesSpanSixWeeks()
    {
        QFETCH(QDate, cur);
        qRegisterMetaType<QList<QDate>>("QList<QDate>&");
        DataProvider provider;
        int ret = 0;
        QList<QDate> got;
        connect(&provider, &DataProvider::sigDateForMonthFinish, this, [&](int r, QList<QDate> &d) {
            ret = r;
            got = d;
        });
        provider.requestCourseDateForMonth(cur);
        QVERIFY(zortest::waitUntil([&] { return ret != 0; }));
        QCOMPARE(ret, 1);
        QCOMPARE(got, (QList<QDate>{QDate(2021, 3, 2), QDate(2021, 3, 9)}));
        QCOMPARE(bodyOf(m_server.requestsTo("/dates").last()),
                 (QJsonObject{{"startDate", "2021-03-01"}, {"endDate", "2021-04-11"}}));
        QCOMPARE(DataProviderImp::monthGridStart(QDate(2021, 2, 10)), QDate(2021, 2, 1));
        QCOMPARE(DataProviderImp::monthGridStart(QDate(2021, 4, 10)), QDate(2021, 3, 29));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ReplayFetchTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_replay_fetch.moc"
