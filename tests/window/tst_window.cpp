// The classroom's main window offscreen: its layout on a given screen area,
// the eye-protection setting, the room entry's version check and praise
// count against a local TLS server, the scribble worker's wiring across a
// refresh, the media statuses, the kick-out and the reminder page.

#include "Context.h"
#include "ControllableToast.h"
#include "DataCenter.h"
#include "GraphicsData.h"
#include "HandWriteDialog.h"
#include "MediaDeviceSetDialog.h"
#include "HttpServer.h"
#include "InkRelay.h"
#include "IrcMessageManager.h"
#include "MainWindowHooks.h"
#include "MessagingHooks.h"
#include "NetworkHelper.h"
#include "PublishManage.h"
#include "QHori.h"
#include "RtmpPublisher.h"
#include "SelfSignedCert.h"
#include "StuMainWindow.h"
#include "StyledMessageBox.h"
#include "TeacherIRCManager.h"
#include "TestEnv.h"
#include "WelcomePageDialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using zor::http::Request;
using zor::http::Response;

namespace {

struct TrackEvent {
    QString name;
    int code;
    QString detail;
};

QString settingsFile()
{
    return QDir::homePath() + QStringLiteral("/zor_kx_student/setting.ini");
}

void writeSetting(const QString &key, const QVariant &value)
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.setValue(key, value);
}

// Texts of the toast rows now on screen (the sticky row included).
QStringList toastTexts()
{
    QStringList texts;
    if (ControllableToast *t = ControllableToast::existingInstance()) {
        for (ToastLabel *row : t->findChildren<ToastLabel *>())
            if (row->isVisible())
                texts << row->textLabel()->text();
    }
    return texts;
}

// Presses the first button of the next message box that opens.
void answerNextMessageBox(QString *seen)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<StyledMessageBox *>(w);
            if (box && box->isVisible()) {
                *seen = box->infoLabel()->text();
                box->on_btn_1_clicked();
                poll->deleteLater();
                return;
            }
        }
    });
    poll->start(20);
}

}  // namespace

class TestWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<zortest::TempHome> m_home;
    QTemporaryDir m_dir;
    std::unique_ptr<StuMainWindow> m_window;
    QList<TrackEvent> m_events;
    int m_starts = 0, m_stops = 0, m_linkOpens = 0, m_leaves = 0, m_defaultViews = 0;
    QStringList m_startedFor;

    // One window for the process, as in the program; made on a 1920x1040 area.
    StuMainWindow *window()
    {
        if (!m_window) {
            MainWindowHooks::instance().availableGeometry = [] { return QRect(0, 0, 1920, 1040); };
            m_window = std::make_unique<StuMainWindow>();
        }
        return m_window.get();
    }

    int m_deviceDialogs = 0;
    void installObservers()
    {
        MainWindowHooks &h = MainWindowHooks::instance();
        h.workerStart = [this](InkRelaySdk::InkRelay::BaseInfo &info) {
            ++m_starts;
            m_startedFor << info.planUserId;
        };
        h.workerStop = [this] { ++m_stops; };
        h.workerStartServer = [this] { ++m_linkOpens; };
        h.publishShowDefaultViews = [this] { ++m_defaultViews; };
        // The real device dialog is modal; its own tests run it.
        h.mediaDeviceExecCentered = [this] { ++m_deviceDialogs; return true; };
        MessagingHooks::instance().trackKeyEvent = [this](const QString &e, const QString &v, const QString &d) {
            m_events.append({e, v.isEmpty() ? -1 : int(v.at(0).unicode()), d});
        };
        MessagingHooks::instance().leaveRoom = [this](const QJsonObject &) { ++m_leaves; };
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(QDir::homePath() + "/zor_kx_student"));
        installObservers();
        ContextRecord &c = Context::instance()->data();
        c.planId = "1001";
        c.studentId = "3001";
        c.teacherId = "2001";
        c.teacherUid = 2001;
        c.title = "Fractions";
        c.teacherName = "Ms Lin";
        c.name = "Demo";
        DataCenter::instance()->setToken("student-token");
        DataCenter::instance()->setUid("3001");
        DataCenter::instance()->setPlanId(1001);
    }

    void eyeModelSetting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("open with spaces") << QVariant(" open ") << true;
        QTest::newRow("close with spaces") << QVariant(" close ") << false;
        QTest::newRow("absent") << QVariant() << false;
    }
    // Before the lesson's window: each row makes a window of its own.
    void eyeModelSetting()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, on);
        QHoriManager::instance()->setEyeProtection(false);
        writeSetting("eyeModel/UserModel", value);
        bool switchOn = false;
        MainWindowHooks::instance().topSettingSetEyeSwitchOn = [&](bool v) { switchOn = v; };
        MainWindowHooks::instance().availableGeometry = [] { return QRect(0, 0, 1280, 720); };
        {
            StuMainWindow other;
        }
        QCOMPARE(QHoriManager::instance()->eyeProtection(), on);
        QCOMPARE(switchOn, on);
        QHoriManager::instance()->setEyeProtection(false);
        writeSetting("eyeModel/UserModel", QVariant());
        MainWindowHooks::instance().topSettingSetEyeSwitchOn = [](bool) {};
    }

    void layoutCoversTheAvailableArea()
    {
        StuMainWindow *w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->size(), QSize(1920, 1040));
        QCOMPARE(w->pos(), QPoint(0, 0));
        QCOMPARE(w->mainPageStack()->size(), QSize(1600, 1000));
        QCOMPARE(w->bodyRightArea()->width(), 320);
        QCOMPARE(w->topBar()->height(), 40);
        QCOMPARE(StuMainWindow::instance(), w);
    }

    void compareVersion_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("minor ten beats seven") << "1.6.10" << "1.6.7.0" << 1;
        QTest::newRow("missing piece is zero") << "1.6.7" << "1.6.7.0" << 0;
        QTest::newRow("older") << " 1.5.99 " << "1.6.7.0" << -1;
        QTest::newRow("fifth piece ignored") << "1.6.7.0.9" << "1.6.7.0" << 0;
        QTest::newRow("non-number reads 0") << "1.x.9" << "1.0.8" << 1;
    }
    void compareVersion()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(StuMainWindow::compareVersion(a, b), result);
    }

    void praiseBadgePlacement_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("badge");
        QTest::newRow("1920x1040") << QSize(1920, 1040) << QPoint(1403, 976);
        QTest::newRow("narrow 1280x1040") << QSize(1280, 1040) << QPoint(896, 836);
    }
    void praiseBadgePlacement()
    {
        QFETCH(QSize, window);
        QFETCH(QPoint, badge);
        QCOMPARE(StuMainWindow::praiseBadgeGeometry(window), QRect(badge, QSize(56, 56)));
    }

    void updateServiceByEnvironment_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("host");
        QTest::newRow("beta") << "beta" << "update-beta.example";
        QTest::newRow("dev") << "dev" << "127.0.0.1:1";
        QTest::newRow("Beta is not beta") << "Beta" << "update.example";
        QTest::newRow("none") << QString() << "update.example";
    }
    void updateServiceByEnvironment()
    {
        QFETCH(QString, env);
        QFETCH(QString, host);
        const QString deploy = m_dir.filePath("deploy-envs.ini");
        {
            QSettings ini(deploy, QSettings::IniFormat);
            ini.setValue("updateHost/online", "update.example");
            ini.setValue("updateHost/beta", "update-beta.example");
            ini.setValue("updateHost/dev", "127.0.0.1:1");
        }
        StuMainWindow::setDeployFile(deploy);
        writeSetting("env/UserEnv", env.isNull() ? QVariant() : QVariant(env));
        QCOMPARE(StuMainWindow::updateCheckUrl(), "https://" + host + "/vivadazive/api/version");
        writeSetting("env/UserEnv", QVariant());
    }

    // The room entry's two requests against a local TLS server standing in
    // for both services.
    void roomEntryRequests()
    {
        QString error;
        const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(m_dir.filePath("tls"), &error);
        QVERIFY2(id.isValid(), qPrintable(error));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ssl.caCertificates() << id.certificate);
        QSslConfiguration::setDefaultConfiguration(ssl);

        zor::http::Server server;
        server.setTls(id.certificate, id.key);
        QByteArray praiseBody = R"({"errorcode":0,"data":{"count":"12"}})";
        QByteArray versionBody = R"({"errorcode":0,"data":{"version":"1.6.10","updateType":2}})";
        int versionDelayMs = 0;
        server.route("POST", "/praise", [&](const Request &) { return Response::json(praiseBody); });
        server.route("GET", "/vivadazive/api/version", [&](const Request &) {
            Response r = Response::json(versionBody);
            r.delayMs = versionDelayMs;
            versionDelayMs = 0;  // only the first try is slow
            return r;
        });
        QVERIFY(server.listen());
        const QString origin = QStringLiteral("127.0.0.1:%1").arg(server.port());
        const QString deploy = m_dir.filePath("deploy.ini");
        {
            QSettings ini(deploy, QSettings::IniFormat);
            ini.setValue("updateHost/online", "update.invalid");
            ini.setValue("updateHost/dev", origin);
        }
        StuMainWindow::setDeployFile(deploy);
        writeSetting("env/UserEnv", "dev");
        zor::network::NetworkHelper::setServiceHosts({"127.0.0.1"});
        MainWindowHooks::instance().thumbsUpListUrl = [origin] { return "https://" + origin + "/praise"; };
        // A board that shows no page yet (the real one shows page "0" of its
        // default page as soon as it exists).
        MainWindowHooks::instance().pageCurPageId = [] { return QString(); };

        StuMainWindow *w = window();
        // The settings button opens the device dialog before the entry's reply.
        QVERIFY(!w->rtcManager());
        QPointer<MediaDeviceSetDialog> early = PublishManage::instance()->getMediaDeviceSetDialog();
        w->onEnterRoomResult(true, QString());
        QVERIFY(w->rtcManager());
        QCOMPARE(PublishManage::instance()->rtcSession(), w->rtcManager());
        QVERIFY(early);
        QCOMPARE(PublishManage::instance()->getMediaDeviceSetDialog(), early.data());
        QCOMPARE(w->praiseCountLabel()->text(), QStringLiteral("x12"));
        QVERIFY2(m_deviceDialogs >= 1, "room entry did not run the device dialog");
        QVERIFY(w->praiseBadge()->isVisible());
        QCOMPARE(w->praiseBadge()->pos(), QPoint(1403, 976));
        QVERIFY(w->updateTip() && w->updateTip()->isVisible());
        auto *tipText = w->updateTip()->findChild<QLabel *>("updateTipText");
        QVERIFY(tipText);
        QCOMPARE(tipText->text(), QStringLiteral("当前软件版本过低，会影响正常上课，请更新版本"));
        // The praise request carries the token to the service's TLS host.
        const Request praise = server.requests().last().path == "/praise" ? server.requests().last()
                                                                           : server.requests().first();
        QCOMPARE(praise.header("token"), QByteArray("student-token"));
        QCOMPARE(QJsonDocument::fromJson(praise.body).object().value("markId").toString(), QString("1001"));
        // The reminder page came up with the lesson's names.
        WelcomePageDialog *page = WelcomePageDialog::instance();
        QVERIFY(page->isVisible());
        QCOMPARE(page->teacherLabel()->text(), QStringLiteral("老师：Ms Lin"));

        // Count replies and version replies, asked again on their own.
        const QList<QPair<QByteArray, int>> counts{{R"({"errorcode":0,"data":{"count":"12"}})", 12},
                                                  {R"({"errorcode":0,"data":{"count":7}})", 7},
                                                  {R"({"errorcode":0,"data":{"count":true}})", -1},
                                                  {R"({"errorcode":5,"data":{"count":3}})", -1},
                                                  {R"({"errorcode":0,"data":{}})", -1},
                                                  {"not json", -1}};
        for (const auto &c : counts) {
            praiseBody = c.first;
            QCOMPARE(w->get_praise_from_server(), c.second);
        }
        w->setPraiseCount(-1);
        QCOMPARE(w->praiseCountLabel()->text(), QStringLiteral("x0"));

        const QList<QPair<QByteArray, bool>> versions{
            {R"({"errorcode":0,"data":{"version":"1.6.10","updateType":2}})", true},
            {R"({"errorcode":0,"data":{"version":"1.6.7","updateType":2}})", false},
            {R"({"errorcode":0,"data":{"version":"1.6.10","updateType":1}})", false},
            {R"({"errorcode":1,"data":{"version":"1.6.10","updateType":2}})", false}};
        for (const auto &v : versions) {
            versionBody = v.first;
            QCOMPARE(w->checkNeedUpdateClient(QStringLiteral("1.6.7.0")), v.second);
        }

        // A first try that times out is given up (not left running) and
        // retried once, now with the token.
        versionBody = R"({"errorcode":0,"data":{"version":"1.6.10","updateType":2}})";
        versionDelayMs = 3600;
        server.clearRequests();
        QElapsedTimer t;
        t.start();
        QVERIFY(w->checkNeedUpdateClient(QStringLiteral("1.6.7.0")));
        QVERIFY(t.elapsed() < 3000 + 3000);
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(server.requests().at(0).header("token").isEmpty());
        QCOMPARE(server.requests().at(0).header("Appver"), QByteArray("1.6.7.0"));
        QCOMPARE(server.requests().at(1).header("token"), QByteArray("student-token"));

        // A refresh asked for while the entry waits on its requests runs
        // after the entry, not inside it.
        praiseBody = R"({"errorcode":0,"data":{"count":5}})";
        QStringList badgeAtStart;
        MainWindowHooks::instance().workerStart = [&](InkRelaySdk::InkRelay::BaseInfo &) {
            ++m_starts;
            badgeAtStart << w->praiseCountLabel()->text();
        };
        QTimer::singleShot(50, w, &StuMainWindow::on_refresh_room);
        versionDelayMs = 400;
        w->onEnterRoomResult(true, QString());
        QCOMPARE(badgeAtStart.size(), 2);
        QVERIFY(badgeAtStart.first() != QStringLiteral("x5"));
        QCOMPARE(badgeAtStart.last(), QStringLiteral("x5"));
        installObservers();

        // Over plain HTTP the token stays home.
        zor::http::Server plain;
        plain.route("POST", "/praise", [&](const Request &) { return Response::json(praiseBody); });
        QVERIFY(plain.listen());
        MainWindowHooks::instance().thumbsUpListUrl = [&plain] {
            return QStringLiteral("http://127.0.0.1:%1/praise").arg(plain.port());
        };
        QCOMPARE(w->get_praise_from_server(), 5);
        QCOMPARE(plain.requests().size(), 1);
        QVERIFY(plain.requests().first().header("token").isEmpty());
        writeSetting("env/UserEnv", QVariant());
    }

    void reminderPage()
    {
        window();
        WelcomePageDialog *page = WelcomePageDialog::instance();
        const QString longTitle(80, QChar('W'));
        page->setContent(longTitle, QString(), "Student");
        QVERIFY(page->titleLabel()->text().endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(page->teacherLabel()->font()).horizontalAdvance(page->titleLabel()->text()) <= 250);
        QCOMPARE(page->teacherLabel()->text(), QStringLiteral("老师："));
        QCOMPARE(page->studentLabel()->text(), QStringLiteral("学生：Student"));

        // Centring a page that is already up moves it.
        page->show();
        page->move(0, 0);
        page->showCentered();
        QVERIFY(page->isVisible());
        QVERIFY(page->pos() != QPoint(0, 0));
        QCOMPARE(page->pos(), QPoint((1920 - 551 - 320 + 15) / 2, (1040 - 490) / 2));

        // A pending order keeps it hidden once and is consumed.
        page->hide();
        WelcomePageDialog::orders = QStringList{"teachOrder"};
        page->showUnlessOrdered();
        QVERIFY(page->isHidden());
        QVERIFY(WelcomePageDialog::orders.isEmpty());
        WelcomePageDialog::orders = QStringList{"blackOrder", "blackOrder"};
        page->showUnlessOrdered();
        QVERIFY(page->isHidden());
        QCOMPARE(WelcomePageDialog::orders, QStringList{"blackOrder"});
        WelcomePageDialog::orders.clear();
        page->showUnlessOrdered();
        QVERIFY(page->isVisible());
    }

    void scribbleLinkStates()
    {
        StuMainWindow *w = window();
        InkRelaySdk::InkRelay *worker = InkRelaySdk::InkRelay::instance();
        QVERIFY(worker);
        m_events.clear();
        emit worker->connectedState(0);
        emit worker->connectedState(0);
        const QString unstable = QStringLiteral("您的网络不稳定，请您稍后再操作？");
        QCOMPARE(m_events.size(), 2);
        for (const TrackEvent &e : m_events) {
            QCOMPARE(e.name, QStringLiteral("poorServerKeyEvent"));
            QCOMPARE(e.code, 0);
            QCOMPARE(e.detail, unstable);
        }
        QVERIFY(ControllableToast::existingInstance());
        QWidget *sticky = ControllableToast::existingInstance()->stickyRow();
        QVERIFY(sticky && sticky->isVisible());
        QCOMPARE(toastTexts().count(unstable), 1);
        QVERIFY(!IrcMessageManager::instance()->graphicsEnabled());

        emit worker->connectedState(1);
        QCOMPARE(m_events.size(), 3);
        QCOMPARE(m_events.last().code, 1);
        QVERIFY(m_events.last().detail.isEmpty());
        QTRY_VERIFY(!toastTexts().contains(unstable));
        QVERIFY(IrcMessageManager::instance()->graphicsEnabled());
        Q_UNUSED(w);
    }

    void refreshRemakesTheWorkerWiring()
    {
        StuMainWindow *w = window();
        InkRelaySdk::InkRelay *worker = InkRelaySdk::InkRelay::instance();
        // The chat's first topic opened the link at entry.
        emit TeacherIRCManager::instance()->ircConnectedSuccess();
        QCOMPARE(m_linkOpens, 1);
        const int startsBefore = m_starts;
        Context::instance()->data().studentId = "3002";  // the record is built afresh
        w->on_refresh_room();
        QCOMPARE(m_starts, startsBefore + 1);
        QCOMPARE(m_startedFor.last(), QStringLiteral("10013002"));
        QCOMPARE(m_stops, 0);
        // The link opens again without waiting for a chat topic that will not come.
        QCOMPARE(m_linkOpens, 2);
        // Each wired signal reaches the window once, not twice.
        m_events.clear();
        emit worker->connectedState(0);
        QCOMPARE(m_events.size(), 1);
        emit worker->connectedState(1);
        emit TeacherIRCManager::instance()->ircConnectedSuccess();
        QCOMPARE(m_linkOpens, 3);
        Context::instance()->data().studentId = "3001";
    }

    // The worker is told each page the board turns to (once, also after a
    // refresh remade the wiring) and, a second after the entry, the page the
    // board shows; its catch-up after a lost link asks for that page.
    void boardPagesReachTheWorker()
    {
        StuMainWindow *w = window();
        MainWindowHooks &h = MainWindowHooks::instance();
        const MainWindowHooks saved = h;
        QStringList posted;
        h.workerPostCourseIdAndPageId = [&posted](const QByteArray &course, const QByteArray &page) {
            posted << QString::fromUtf8(course + '/' + page);
        };
        QObject *pages = h.pageManager();
        w->on_refresh_room();  // wired as at the entry
        QVERIFY(QMetaObject::invokeMethod(pages, "notifyPostCourseIdAndPageId", Q_ARG(QByteArray, "cw-7"),
                                          Q_ARG(QByteArray, "3")));
        QCOMPARE(posted, QStringList{"cw-7/3"});
        w->on_refresh_room();
        QVERIFY(QMetaObject::invokeMethod(pages, "notifyPostCourseIdAndPageId", Q_ARG(QByteArray, "cw-7"),
                                          Q_ARG(QByteArray, "4")));
        QCOMPARE(posted, (QStringList{"cw-7/3", "cw-7/4"}));

        int asked = 0;
        h.pageCurCoursewareId = [] { return QStringLiteral("cw-7"); };
        h.pageCurPageId = [] { return QStringLiteral("4"); };
        h.pageReqRecoveryCurrentPageData = [&asked] { ++asked; };
        w->delayRecoveryLocalData();
        QCOMPARE(posted.last(), QStringLiteral("cw-7/4"));
        QCOMPARE(asked, 1);
        // A board without a page yet names none.
        h.pageCurPageId = [] { return QString(); };
        w->delayRecoveryLocalData();
        QCOMPARE(posted.size(), 3);
        QCOMPARE(asked, 2);
        h = saved;
    }

    void mediaStatuses()
    {
        StuMainWindow *w = window();
        auto rowsWith = [](const QString &text) { return toastTexts().count(text); };
        const QString code17 = w->tr("RTC error, error code is %1").arg(17);
        const QString code18 = w->tr("RTC error, error code is %1").arg(18);
        const int before17 = rowsWith(code17);
        w->onRtcStatus(4, 17);
        w->onRtcStatus(4, 17);
        QCOMPARE(rowsWith(code17), before17 + 1);
        w->onRtcStatus(4, 18);
        QCOMPARE(rowsWith(code18), 1);
        // A user who is not the teacher leaving only changes the stored status.
        w->onRtcStatus(3, 4242);
        QCOMPARE(m_defaultViews, 0);
        w->onRtcStatus(3, 2001);
        QCOMPARE(m_defaultViews, 1);
    }

    // Stream metadata reaches the publisher in the map's key order; the
    // tablet dialog the window resets is the publish manager's one.
    void metadataAndTabletDialogGoThroughThePublishManager()
    {
        StuMainWindow *w = window();
        zor::publish::RtmpPublisher *publisher = PublishManage::instance()->getRtmpPublisher();
        w->onAddMetaData(QVariantMap{{"width", 960}, {"codec", "h264"}});
        const QList<zor::publish::UserDataPair> sent = publisher->metadata();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).key, QStringLiteral("codec"));
        QCOMPARE(sent.at(0).value.toString(), QStringLiteral("h264"));
        QCOMPARE(sent.at(1).key, QStringLiteral("width"));
        QCOMPARE(sent.at(1).value.toInt(), 960);

        HandWriteDialog *tablet = PublishManage::instance()->getHandWriteDialog();
        QVERIFY(tablet && !tablet->parent());
        QCOMPARE(PublishManage::instance()->getHandWriteDialog(), tablet);
        QVERIFY(MainWindowHooks::instance().handWriteResetToDefault());
    }

    // Last: the kick-out ends the lesson once per process.
    void kickOutRunsOnce()
    {
        StuMainWindow *w = window();
        QString shown;
        answerNextMessageBox(&shown);
        emit TeacherIRCManager::instance()->kickout(1);
        QCOMPARE(shown, QStringLiteral("学生通过其它设备登录本次课教室，如果不是本人操作，请注意账号安全"));
        QCOMPARE(m_stops, 1);
        QCOMPARE(m_leaves, 1);
        emit InkRelaySdk::InkRelay::instance()->kickOut();
        QCOMPARE(m_stops, 1);
        QCOMPARE(m_leaves, 1);
        Q_UNUSED(w);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        MainWindowHooks::reset();
        MessagingHooks::reset();
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
