// The main window's reactions to the teacher's notices, driven through the
// notice dispatcher's signals with the board and courseware calls recorded:
// the courseware address and its check, blackboard and default page, paced
// page turns, countdown, drawing permission card, answering, exit test and
// praise count.

#include "ControllableToast.h"
#include "CountDownWidget.h"
#include "DataCenter.h"
#include "InteractiveAnswerFrame.h"
#include "InteractiveAnswerHandler.h"
#include "IrcMessageManager.h"
#include "MainWindowHooks.h"
#include "MessagingHooks.h"
#include "NotifyWidget.h"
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

}  // namespace

class TestNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<StuMainWindow> m_window;
    QObject m_webView;
    QPointer<QObject> m_courseVm;  // the window owns it
    QObject m_inkTablet;
    QList<Call> m_calls;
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
        };
        h.inkTabletCreate = [this](QObject *) {
            m_delayedSetUpDone = true;
            return &m_inkTablet;
        };
        h.thumbsUpListUrl = [] { return QStringLiteral("http://127.0.0.1:1/praise"); };
        h.inkTabletSetWriteToCourse = [this](QObject *, bool on) { m_calls.append({"writeToCourse", on}); };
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
        m_window->connectSignals();
        m_window->connectSignals();  // a second call adds nothing
    }

    void init() { m_calls.clear(); }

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

    void blackboardReachesThePageManager()
    {
        const QJsonObject board{{"color", 1}, {"width", "960"}, {"height", "720"}, {"id", "b1"}, {"currentPage", "1"}};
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
        QTest::newRow("number reads as 0") << QJsonValue(960) << QJsonValue(720);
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

    // The pacing on its own, with a clock the test turns.
    void pacerOnePerSecond()
    {
        qint64 now = 100;
        SecondPacer pacer(20);
        pacer.setClock([&now] { return now; });
        QStringList ran;
        auto turn = [&](const QString &name) { pacer.submit([&ran, name] { ran << name; }); };
        turn("a");
        turn("b");
        turn("c");
        QCOMPARE(ran, QStringList{"a"});
        QTest::qWait(100);
        QCOMPARE(ran, QStringList{"a"});
        now = 101;
        // b waited since second 100 and keeps it; c then reads 101 and follows.
        QTRY_COMPARE(ran, (QStringList{"a", "b", "c"}));
        turn("d");
        QCOMPARE(ran.size(), 3);
        now = 102;
        QTRY_COMPARE(ran.size(), 4);
        now = 105;
        turn("e");
        QCOMPARE(ran.size(), 5);
    }

    // Through the window: two turns in one second, the event loop running.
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
        emit irc()->emitShowPage(QJsonObject{{"n", "1"}});
        emit irc()->emitShowPage(QJsonObject{{"n", "2"}});
        QVERIFY(clock.elapsed() < 100);  // the emits came straight back
        QStringList seen = calls("showPage");
        QVERIFY(seen == QStringList{"1"} || QDateTime::currentSecsSinceEpoch() != second);
        QTRY_COMPARE_WITH_TIMEOUT(calls("showPage"), (QStringList{"1", "2"}), 2500);
        QVERIFY(QDateTime::currentSecsSinceEpoch() > second);
        QVERIFY(ticks >= 5);
        // A third in the new second passes at once.
        emit irc()->emitShowPage(QJsonObject{{"n", "3"}});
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

    void countdownReplacedAndRemoved()
    {
        emit irc()->emitCountDown(1, 30);
        QPointer<CountDownWidget> first = window()->countDownWidget();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        emit irc()->emitCountDown(1, 60);
        QVERIFY(!first);
        QPointer<CountDownWidget> second = window()->countDownWidget();
        QVERIFY(second);
        QCOMPARE(second->remaining(), 60);
        QCOMPARE(second->digits(), (QStringList{"0", "1", "0", "0"}));
        emit irc()->emitCountDown(0, 0);
        QVERIFY(!second);
        emit irc()->emitCountDown(0, 0);  // a stop without a countdown
        QVERIFY(!window()->countDownWidget());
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

        QPointer<InteractiveAnswerHandler> old(handler);
        emit irc()->emitAnswerStatus(
            QJsonObject{{"type", "1002"}, {"status", "beginAnswer"}, {"queTye", 2}, {"options", "A,B"}});
        QVERIFY(!old);
        QVERIFY(window()->answerHandler());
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
