// The main window's reactions to the teacher's notices, driven through the
// notice dispatcher with the board and courseware calls recorded: the
// courseware address and its check, blackboard and default page, the order
// and pacing of the courseware notices, countdown, drawing permission card,
// answering, exit test and praise count.

#include "ControllableToast.h"
#include "CountDownWidget.h"
#include "SoundPlayer.h"
#include "DataCenter.h"
#include "InteractiveAnswerFrame.h"
#include "InteractiveAnswerHandler.h"
#include "LogCapture.h"
#include "IrcMessageManager.h"
#include "MainWindowHooks.h"
#include "MessagingHooks.h"
#include "NotifyWidget.h"
#include "PageManagerEx.h"
#include "SecondPacer.h"
#include "StuMainWindow.h"
#include "TestEnv.h"
#include "Utils.h"
#include "WelcomePageDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

struct Call {
    QString what;
    QVariant arg;
};

QString settingsFile()
{
    return QDir::homePath() + QStringLiteral("/zor_kx_student/setting.ini");
}

// A courseware notice as the teacher sends it; "n" names it in the records.
QString coursewareNotice(const QString &function, const QString &n, const QJsonObject &extra = {})
{
    QJsonObject command = extra;
    command.insert("function", function);
    const QJsonObject notice{{"type", "201"}, {"n", n}, {"data", QJsonObject{{"api", "courseware"}, {"command", command}}}};
    return QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Compact));
}

}  // namespace

class TestNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<StuMainWindow> m_window;
    QObject m_webView;
    QPointer<QObject> m_courseVm;  // the window owns it
    QObject m_inkTablet;
    QList<Call> m_calls;
    QStringList m_course;  // courseware calls in the order they were made
    QStringList m_connectLog;
    QImage m_boardImage;
    int m_boardImages = 0;
    bool m_delayedSetUpDone = false;

    QStringList calls(const QString &what) const
    {
        QStringList out;
        for (const Call &c : m_calls)
            if (c.what == what)
                out << c.arg.toString();
        return out;
    }

    void installRecorders()
    {
        MainWindowHooks &h = MainWindowHooks::instance();
        h.availableGeometry = [] { return QRect(0, 0, 1920, 1040); };
        h.pageWebView = [this] { return &m_webView; };
        h.pageCoursewareSize = [] { return QSize(1280, 960); };
        h.courseCreate = [this] { return m_courseVm = new QObject; };
        h.webSetUrl = [this](QObject *, const QString &url) { m_calls.append({"url", url}); };
        h.webShowBlackboard = [this](QObject *) { m_calls.append({"blackboard", QVariant()}); };
        h.webChangeCourseType = [this](QObject *, const QString &t) { m_calls.append({"courseType", t}); };
        h.pageOtherPptImagesShow = [this](int, const QImage &image) {
            m_boardImage = image;
            ++m_boardImages;
        };
        h.pageSetCurCourseware = [this](const QString &cid, const QString &pid, bool reload) {
            m_calls.append({"setCourseware", QStringLiteral("%1/%2/%3").arg(cid, pid).arg(reload)});
        };
        h.pageUpdateCurCoursewareInfo = [this](const QJsonObject &info, bool) {
            m_calls.append({"info", QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact))});
        };
        h.pageShowDefultPage = [this](const QImage &) { m_calls.append({"defaultPage", QVariant()}); };
        h.courseShowPage = [this](QObject *, const QJsonObject &o) {
            m_calls.append({"showPage", o.value("n").toString()});
            m_course << "page:" + o.value("n").toString();
        };
        h.courseSetSwitchCourseware = [this](QObject *, const QJsonObject &o) {
            m_course << "switch:" + o.value("n").toString();
        };
        h.courseScrollTo = [this](QObject *, int page, double, const QString &) {
            m_course << "scroll:" + QString::number(page);
        };
        h.courseTransferMessageSend = [this](QObject *, const QJsonObject &o) {
            m_course << "transfer:" + o.value("n").toString();
        };
        h.courseMediaTransferMessage = [this](QObject *, const QJsonObject &o) {
            m_course << "media:" + o.value("n").toString();
        };
        h.inkTabletCreate = [this](QObject *) {
            m_delayedSetUpDone = true;
            return &m_inkTablet;
        };
        h.thumbsUpListUrl = [] { return QStringLiteral("http://127.0.0.1:1/praise"); };
        h.inkTabletSetWriteToCourse = [this](QObject *, bool on) {
            m_calls.append({"writeToCourse", on});
            m_course << (on ? "pen:on" : "pen:off");
        };
    }

    StuMainWindow *window() { return m_window.get(); }
    IrcMessageManager *irc() { return IrcMessageManager::instance(); }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(QDir::homePath() + "/zor_kx_student"));
        QSettings ini(settingsFile(), QSettings::IniFormat);
        ini.setValue("bridge/coursewareOrigins", "https://cw.example");
        ini.setValue("bridge/teachingOrigins", "https://teach.example:8443");
        ini.sync();
        installRecorders();
        m_window = std::make_unique<StuMainWindow>();
        // Not shown: the board view needs a GL context. The window's delayed set-up makes the pen board data the
        // permission notice steers.
        m_window->init();
        QTRY_VERIFY_WITH_TIMEOUT(m_delayedSetUpDone, 5000);
        QTest::qWait(100);
        zortest::LogCapture log;
        log.clear();
        m_window->connectSignals();
        m_window->connectSignals();  // a second call adds nothing
        m_connectLog = log.lines();
    }

    void init()
    {
        m_calls.clear();
        m_course.clear();
        irc()->setClock([] { return QDateTime::currentSecsSinceEpoch(); });
    }

    // Each module's log signal has the arguments the window's slot takes
    // (the view model here is a stand-in without signals).
    void logSignalsAllConnected()
    {
        const QStringList failed = m_connectLog.filter("could not connect");
        QVERIFY2(failed.filter("logToUpload").isEmpty(), qPrintable(failed.join('\n')));
        QVERIFY(QObject::connect(PageManagerEx::instance(), SIGNAL(logToUpload(QString, QJsonObject)), window(),
                                 SLOT(onLogToUpload(QString, QJsonObject))));
    }

    void coursewareAddressLoadsAfterBlank()
    {
        emit irc()->emitTeaCloudUrl("https://cw.example/lesson/1");
        QCOMPARE(calls("url"), QStringList{"about:blank"});
        QVERIFY(WelcomePageDialog::orders.contains("teachOrder"));
        QTRY_COMPARE_WITH_TIMEOUT(calls("url"), (QStringList{"about:blank", "https://cw.example/lesson/1"}), 10000);

        // A second address within the second wins, and is loaded once.
        m_calls.clear();
        emit irc()->emitTeaCloudUrl("https://cw.example/a");
        emit irc()->emitTeaCloudUrl("https://teach.example:8443/b");
        const QStringList expected{"about:blank", "about:blank", "https://teach.example:8443/b"};
        QTRY_COMPARE_WITH_TIMEOUT(calls("url"), expected, 10000);
        QTest::qWait(1500);  // nothing more comes
        QCOMPARE(calls("url"), expected);
    }

    void coursewareAddressRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("plain http") << "http://cw.example/lesson";
        QTest::newRow("foreign host") << "https://evil.example/lesson";
        QTest::newRow("other port") << "https://cw.example:8443/lesson";
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("script") << "javascript:alert(1)";
    }
    void coursewareAddressRefused()
    {
        QFETCH(QString, url);
        emit irc()->emitTeaCloudUrl(url);
        QTest::qWait(1100);
        QCOMPARE(calls("url"), QStringList());
        QVERIFY(StuMainWindow::coursewareUrlAllowed(QUrl("about:blank")));
    }

    void blackboardReachesThePageManager_data()
    {
        QTest::addColumn<QJsonValue>("width");
        QTest::addColumn<QJsonValue>("height");
        QTest::newRow("sizes as text") << QJsonValue("960") << QJsonValue("720");
        QTest::newRow("sizes as numbers") << QJsonValue(960) << QJsonValue(720);
    }
    void blackboardReachesThePageManager()
    {
        QFETCH(QJsonValue, width);
        QFETCH(QJsonValue, height);
        const QJsonObject board{{"color", 1}, {"width", width}, {"height", height}, {"id", "b1"}, {"currentPage", "1"}};
        m_boardImages = 0;
        emit irc()->sendBlackboardImage(board);
        QCOMPARE(m_boardImages, 1);
        QCOMPARE(m_boardImage.size(), QSize(960, 720));
        QCOMPARE(m_boardImage.format(), QImage::Format_RGB888);
        QCOMPARE(m_boardImage.pixelColor(480, 360), QColor(Qt::white));
        QCOMPARE(calls("url"), QStringList{"about:blank"});
        QCOMPARE(calls("blackboard").size(), 1);
        QCOMPARE(calls("setCourseware"), QStringList{"b1/1/0"});
        const QJsonObject info = QJsonDocument::fromJson(calls("info").value(0).toUtf8()).object();
        QCOMPARE(info.value("coursewareId").toString(), QStringLiteral("b1"));
        QCOMPARE(info.value("pageId").toString(), QStringLiteral("1"));
        QCOMPARE(info.value("yOffset").toInt(-1), 0);
        QCOMPARE(info.value("freecanvas").toBool(true), false);
        QCOMPARE(info.value("width").toInt(), 960);
    }

    void blackboardSizeOutOfRange_data()
    {
        QTest::addColumn<QJsonValue>("width");
        QTest::addColumn<QJsonValue>("height");
        QTest::newRow("too wide") << QJsonValue("100000") << QJsonValue("720");
        QTest::newRow("zero high") << QJsonValue("960") << QJsonValue("0");
        QTest::newRow("negative") << QJsonValue("-5") << QJsonValue("720");
        QTest::newRow("fractional number") << QJsonValue(960.5) << QJsonValue(720);
        QTest::newRow("not a number") << QJsonValue("wide") << QJsonValue(720);
    }
    void blackboardSizeOutOfRange()
    {
        QFETCH(QJsonValue, width);
        QFETCH(QJsonValue, height);
        m_boardImages = 0;
        emit irc()->sendBlackboardImage(QJsonObject{{"color", 0}, {"width", width}, {"height", height}, {"id", "b2"}});
        QCOMPARE(m_boardImages, 0);
        QCOMPARE(calls("setCourseware"), QStringList());
    }

    void defaultPageTakesOneBlackOrder()
    {
        WelcomePageDialog::orders.clear();
        const QJsonObject board{{"color", 0}, {"width", "96"}, {"height", "72"}, {"id", "b1"}, {"currentPage", "1"}};
        emit irc()->sendBlackboardImage(board);
        emit irc()->sendBlackboardImage(board);
        emit irc()->emitShowDefaultPage();
        QCOMPARE(WelcomePageDialog::orders, QStringList{"blackOrder"});
        QCOMPARE(calls("defaultPage").size(), 1);
        QCOMPARE(calls("courseType"), QStringList{"blackboard"});
        QCOMPARE(calls("url").last(), QStringLiteral("about:blank"));
        QVERIFY(!WelcomePageDialog::instance()->isHidden());
    }

    // The queue on its own, with a clock the test turns.
    void pacerOnePerSecondPerLane()
    {
        qint64 now = 100;
        SecondPacer pacer;
        pacer.setClock([&now] { return now; });
        const int turns = pacer.addLane(20);
        const int switches = pacer.addLane(20);
        QStringList ran;
        auto put = [&](int lane, const QString &name) { pacer.submit(lane, [&ran, name] { ran << name; }); };
        put(turns, "a");
        put(turns, "b");
        put(-1, "x");  // unpaced, but behind b
        put(turns, "c");
        QCOMPARE(ran, QStringList{"a"});
        QTest::qWait(100);
        QCOMPARE(ran, QStringList{"a"});
        now = 101;
        // b waited since second 100 and keeps it; c then reads 101 and follows.
        QTRY_COMPARE(ran, (QStringList{"a", "b", "x", "c"}));
        put(turns, "d");
        QCOMPARE(ran.size(), 4);
        // The other lane has a second of its own.
        put(switches, "s");
        QCOMPARE(ran.size(), 4);  // still behind d
        now = 102;
        QTRY_COMPARE(ran, (QStringList{"a", "b", "x", "c", "d", "s"}));
        now = 105;
        put(turns, "e");
        put(switches, "t");
        QCOMPARE(ran.size(), 8);
        // A call that queues another runs to its end first.
        pacer.submit([&] {
            put(-1, "inner");
            ran << "outer";
        });
        QCOMPARE(ran.mid(8), (QStringList{"outer", "inner"}));
    }

    // The teacher's notices reach the courseware in the order they arrived,
    // page turns and courseware switches at most one per second each.
    // Steps: a notice ("turn n", "switch n", "scroll n", "transfer n",
    // "media n", "topic": drawing withdrawn) or "tick" (the clock's next second). Expected:
    // the courseware calls, "|" where a tick happened.
    void noticesKeepTheirOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one turn, its scroll")
            << QStringList{"turn 1", "scroll 1"} << "page:1 scroll:1";
        QTest::newRow("scroll waits for its turn")
            << QStringList{"turn 1", "turn 2", "scroll 2", "tick"} << "page:1 | page:2 scroll:2";
        QTest::newRow("transfer and media wait too")
            << QStringList{"turn 1", "turn 2", "transfer 2", "media 2", "scroll 2", "tick"}
            << "page:1 | page:2 transfer:2 media:2 scroll:2";
        QTest::newRow("a topic waits too")
            << QStringList{"turn 1", "turn 2", "topic", "tick"} << "page:1 | page:2 pen:off";
        QTest::newRow("third turn of a second follows the second at once")
            << QStringList{"turn 1", "turn 2", "turn 3", "scroll 3", "tick"} << "page:1 | page:2 page:3 scroll:3";
        QTest::newRow("turn waits behind a waiting switch")
            << QStringList{"switch a", "turn 1", "scroll 1", "switch b", "turn 2", "scroll 2", "tick"}
            << "switch:a page:1 scroll:1 | switch:b page:2 scroll:2";
        QTest::newRow("the lane goes on pacing")
            << QStringList{"turn 1", "turn 2", "tick", "turn 3", "turn 4", "scroll 4", "tick"}
            << "page:1 | page:2 page:3 | page:4 scroll:4";
        QTest::newRow("turns a second apart pass at once")
            << QStringList{"turn 1", "tick", "scroll 1", "turn 2", "scroll 2"} << "page:1 | scroll:1 page:2 scroll:2";
    }
    void noticesKeepTheirOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        // A fresh stretch of the test clock per row.
        static qint64 now = 1000;
        now += 100;
        irc()->setClock([] { return now; });
        const QStringList segments = expected.split(" | ");
        int ticks = 0;
        for (const QString &step : steps) {
            const QString kind = step.section(' ', 0, 0);
            const QString n = step.section(' ', 1);
            if (kind == "tick") {
                // What this second lets through, and nothing that must wait.
                QTRY_COMPARE(m_course.join(' '), QStringList(segments.mid(0, ticks + 1)).join(" | "));
                m_course << "|";
                ++now;
                ++ticks;
                continue;
            }
            if (kind == "topic") {
                irc()->ircNotifyTopic("doodlingStatus", 0, "#room");
                continue;
            }
            const QMap<QString, QString> functions{{"turn", "pageTurn"}, {"switch", "switchCourseware"},
                                                   {"transfer", "transferMessageSend"},
                                                   {"media", "mediaTransferMessage"}, {"scroll", "scrollTop"}};
            QVERIFY2(functions.contains(kind), qPrintable(step));
            irc()->ircNotifyMsg("teacher", coursewareNotice(functions.value(kind), n, {{"page", n}}), "#room");
        }
        QTRY_COMPARE(m_course.join(' '), expected);
        QCOMPARE(irc()->pendingNotices(), 0);
    }

    // On the wall clock: two turns in one second, the event loop running.
    void pageTurnsArePacedWithoutBlocking()
    {
        // Start just after a second boundary so both turns share a second.
        while (QDateTime::currentMSecsSinceEpoch() % 1000 > 200)
            QTest::qWait(20);
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        QElapsedTimer clock;
        clock.start();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(50);
        irc()->ircNotifyMsg("teacher", coursewareNotice("pageTurn", "1"), "#room");
        irc()->ircNotifyMsg("teacher", coursewareNotice("pageTurn", "2"), "#room");
        QVERIFY(clock.elapsed() < 100);  // the notices came straight back
        QStringList seen = calls("showPage");
        QVERIFY(seen == QStringList{"1"} || QDateTime::currentSecsSinceEpoch() != second);
        QTRY_COMPARE_WITH_TIMEOUT(calls("showPage"), (QStringList{"1", "2"}), 2500);
        QVERIFY(QDateTime::currentSecsSinceEpoch() > second);
        QVERIFY(ticks >= 5);
        // A third in the new second passes at once.
        irc()->ircNotifyMsg("teacher", coursewareNotice("pageTurn", "3"), "#room");
        QCOMPARE(calls("showPage"), (QStringList{"1", "2", "3"}));
    }

    void breakCoverCoversTheBoardColumn()
    {
        emit irc()->emitPauseOrContinue(2);
        QLabel *cover = window()->pauseCover();
        QVERIFY(!cover->isHidden());
        QCOMPARE(cover->size(), QSize(1280, 200));
        QCOMPARE(cover->y(), (1040 - 200) / 2);
        QVERIFY(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        emit irc()->emitPauseOrContinue(1);
        QVERIFY(cover->isHidden());
    }

    void countdownRestartedAndStopped()
    {
        emit irc()->emitCountDown(0, 0);  // a stop without a countdown
        QVERIFY(!window()->countDownWidget());
        emit irc()->emitCountDown(1, 30);
        QPointer<CountDownWidget> first = window()->countDownWidget();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        first->onTimer();
        QCOMPARE(first->remaining(), 29);
        // A new countdown while one runs counts from its own start.
        emit irc()->emitCountDown(1, 60);
        CountDownWidget *shown = window()->countDownWidget();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->remaining(), 60);
        QCOMPARE(shown->digits(), (QStringList{"0", "1", "0", "0"}));
        QVERIFY(shown->tickRunning());
        // The last three seconds and the end, then a stop: hidden, silent,
        // no longer counting.
        for (int i = 0; i < 61; ++i)
            shown->onTimer();
        QVERIFY(shown->finishedPlayer()->isStarted());
        emit irc()->emitCountDown(0, 0);
        QVERIFY(!window()->countDownWidget() || window()->countDownWidget()->isHidden());
        QVERIFY(!shown->tickRunning());
        QVERIFY(!shown->finishedPlayer()->isStarted());
        QVERIFY(!shown->lastThreePlayer()->isStarted());
        // Started again after a stop: the last-three sound is due again.
        emit irc()->emitCountDown(1, 4);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->remaining(), 4);
        shown->onTimer();
        QVERIFY(shown->lastThreePlayer()->isStarted());
        emit irc()->emitCountDown(0, 0);
    }

    void permissionCardKeepsItsOwnFiveSeconds()
    {
        emit irc()->emitProcessAuthorization(1);
        QPointer<NotifyWidget> first = window()->permissionNotice();
        QVERIFY(first);
        QCOMPARE(first->text1Label()->text(), QStringLiteral("涂鸦开启"));
        QVERIFY(DataCenter::instance()->drawAuthorized());
        QTest::qWait(2500);
        emit irc()->emitProcessAuthorization(0);
        QVERIFY(!first);
        QPointer<NotifyWidget> second = window()->permissionNotice();
        QCOMPARE(second->text1Label()->text(), QStringLiteral("涂鸦关闭"));
        QCOMPARE(second->geometry(), QRect((1920 - 320 - 304) / 2, (1040 - 210) / 2, 304, 210));
        QCOMPARE(calls("writeToCourse"), (QStringList{"true", "false"}));
        QVERIFY(!DataCenter::instance()->drawAuthorized());
        // The first card's five seconds pass; the second stays.
        QTest::qWait(3000);
        QVERIFY(second);
        QVERIFY(!second->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!second, 2500);
    }

    void answeringFromNotices()
    {
        emit irc()->emitAnswerStatus(QJsonObject{{"type", "1002"}, {"status", "endAnswer"}});
        QVERIFY(!window()->answerHandler());  // ignored without a question
        emit irc()->emitAnswerStatus(
            QJsonObject{{"type", "1002"}, {"status", "beginAnswer"}, {"queTye", 1}, {"options", "A,,B"}});
        InteractiveAnswerHandler *handler = window()->answerHandler();
        QVERIFY(handler);
        QCOMPARE(handler->frame()->optionButtons().size(), 3);
        QVERIFY(handler->frame()->isVisible());

        emit irc()->emitAnswerStatus(QJsonObject{{"type", "1002"},
                                                 {"status", "endAnswer"},
                                                 {"queTye", 1},
                                                 {"options", "A,,B"},
                                                 {"answer", "B"},
                                                 {"stuAnswer", "A"},
                                                 {"result", 0}});
        QCOMPARE(handler->frame()->checkMarks().size(), 1);
        QVERIFY(handler->frame()->closeButton()->isVisible());

        // The next question sets the card up afresh: its own options, no
        // marks or closing button of the last result.
        emit irc()->emitAnswerStatus(
            QJsonObject{{"type", "1002"}, {"status", "beginAnswer"}, {"queTye", 2}, {"options", "A,B"}});
        QVERIFY(window()->answerHandler());
        handler = window()->answerHandler();
        QTRY_COMPARE(handler->frame()->optionButtons().size(), 2);
        QVERIFY(handler->frame()->checkMarks().isEmpty());
        QVERIFY(!handler->frame()->closeButton()->isVisible());
        QVERIFY(handler->frame()->isVisible());
        // A blackboard hides the card.
        emit irc()->sendBlackboardImage(QJsonObject{{"color", 1}, {"width", "10"}, {"height", "10"}});
        QVERIFY(!window()->answerHandler()->frame()->isVisible());
    }

    void exitTestAndPraise()
    {
        QLabel *page = window()->pageLabel();
        window()->onRecOutTestWare(QString());
        window()->onRecOutTestWare(R"({"documentStatus":1,"totalPage":5,"currentPage":2})");
        QVERIFY(!page->isHidden());
        QCOMPARE(page->text(), QStringLiteral("2/5"));
        window()->onRecOutTestWare(R"({"documentStatus":3})");
        QVERIFY(page->isHidden());

        MessagingHooks::instance().setPraiseCount(-3);
        QCOMPARE(window()->praiseCountLabel()->text(), QStringLiteral("x0"));
        MessagingHooks::instance().setPraiseCount(7);
        QCOMPARE(window()->praiseCountLabel()->text(), QStringLiteral("x7"));
        QCOMPARE(DataCenter::instance()->praiseCount(), 7);
    }

    void evaluationOnlyWhenOpen()
    {
        int runs = 0;
        MainWindowHooks::instance().evaluationExec = [&runs](QWidget *) { ++runs; return true; };
        DataCenter::instance()->setEvaluationOpen(0);
        MessagingHooks::instance().showClassEvaluation();
        QCOMPARE(runs, 0);
        DataCenter::instance()->setEvaluationOpen(1);
        MessagingHooks::instance().showClassEvaluation();
        QCOMPARE(runs, 1);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        MainWindowHooks::reset();
        MessagingHooks::reset();
    }
};

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
