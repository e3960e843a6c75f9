// The replay window with a scripted player: host rotation, start positions,
// stall waits, the end overlay, closing; the control bar, title bar and the
// loading animation; the layout and frame rules on plain values.

#include "Context.h"
#include "TestEnv.h"
#include "MessageBoxW.h"
#include "PixmapButton.h"
#include "PullStream.h"
#include "ReplayLogic.h"
#include "ReplayOverlays.h"
#include "ReplayPlayPage.h"
#include "ReplayStarter.h"
#include "ReplayVideoCtrl.h"
#include "SyntheticPullStream.h"
#include "Utils.h"
#include "Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace replay;
using zor::pull::SyntheticPullStream;

namespace {
// Answers the next modal box with its confirming (true) or cancelling button.
void answerNextBox(bool confirm)
{
    QTimer::singleShot(50, [confirm] {
        auto *box = qobject_cast<MessageBoxW *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QPushButton *b = confirm ? box->okButton() : box->cancelButton();
        if (b)
            b->click();
    });
}
}  // namespace

class ReplayWindowTest : public QObject {
    Q_OBJECT
    QList<SyntheticPullStream *> m_players;

    SyntheticPullStream *lastPlayer() { return m_players.isEmpty() ? nullptr : m_players.last(); }

private slots:
    void initTestCase()
    {
        // Pictures are read relative to the program folder.
        QDir::setCurrent(zortest::appDir());
        ReplayPlayPage::setPlayerFactory([this](QObject *parent) {
            auto *p = new SyntheticPullStream(parent);
            m_players << p;
            return p;
        });
    }

    void init()
    {
        ContextData &d = *Context::instance()->data();
        d.playerUrls.clear();
        d.playRestore = false;
        d.planId = QStringLiteral("77");
        d.stuId = QStringLiteral("1001");
        d.appId = QStringLiteral("app");
        d.psPwd = QStringLiteral("secret-pw");
        ReplayPlayPage::setUrlIndex(-1);
        m_players.clear();
    }

    // A replay asked for while one is open asks to switch; kept, the open
    // one stays and no new window comes.
    void secondReplayAsksToSwitch()
    {
        Context::instance()->data()->playerUrls = QStringList{"https://a.test/x.mp4"};
        QWidget main;
        QPointer<ReplayPlayPage> first = openReplayWindow(&main);
        QVERIFY(first);
        QString asked;
        // The box is kept as a picture to look at by hand: drawn from the
        // widget itself, which every platform (offscreen too) can do.
        const QString shot = QStringLiteral(ZOR_BINARY_DIR "/screenshots/replay_switch_prompt.png");
        QVERIFY(QDir().mkpath(QFileInfo(shot).path()));
        QFile::remove(shot);
        bool shotSaved = false;
        QSize boxSize;
        QTimer::singleShot(50, [&] {
            if (auto *box = qobject_cast<MessageBoxW *>(QApplication::activeModalWidget())) {
                asked = box->messageLabel()->text();
                boxSize = box->size() * box->devicePixelRatioF();
                shotSaved = box->grab().save(shot, "PNG");
                box->cancelButton()->click();
            }
        });
        QVERIFY(!openReplayWindow(&main));
        QVERIFY(shotSaved);
        // Read back: a PNG of the whole box, with the box drawn in it.
        QImageReader reader(shot);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage saved = reader.read();
        QVERIFY2(!saved.isNull(), qPrintable(reader.errorString()));
        QVERIFY(!boxSize.isEmpty());
        QCOMPARE(saved.size(), boxSize);
        QImage blank(saved.size(), saved.format());
        blank.fill(saved.pixel(0, 0));
        QVERIFY(saved != blank);
        QCOMPARE(asked, QStringLiteral("当前正在观看回放，是否切换?"));
        QVERIFY(first && first->isVisible());
        answerNextBox(true);
        QPointer<ReplayPlayPage> second = openReplayWindow(&main);
        QVERIFY(second && second != first);
        QVERIFY(!first || !first->isVisible());
        delete first.data();
        delete second.data();
    }

    void hostsRotateAcrossWindows()
    {
        Context::instance()->data()->playerUrls = QStringList{"https://h1/x.webm", "https://h2/x.webm", "https://h3/x.webm"};
        auto *first = new ReplayPlayPage(nullptr, 1);
        first->initPlayer();               // h1
        first->onPlayerCheckTimeOut();     // stall retry: h2
        first->onVideoRefresh(12.9f);      // refresh: h3, at 12 s
        QStringList played;
        for (const QString &c : lastPlayer()->calls)
            if (c.startsWith("playFile"))
                played << c;
        QCOMPARE(played, QStringList({"playFile(https://h1/x.webm,0)", "playFile(https://h2/x.webm,0)",
                                      "playFile(https://h3/x.webm,12)"}));
        // enableCutImage(false) and enablePrint(true) come before every play.
        const int at = lastPlayer()->calls.indexOf("playFile(https://h1/x.webm,0)");
        QCOMPARE(lastPlayer()->calls.mid(at - 2, 2), QStringList({"enableCutImage(0)", "enablePrint(1)"}));
        delete first;

        auto *second = new ReplayPlayPage(nullptr, 1);
        second->initPlayer();
        QVERIFY(lastPlayer()->calls.contains("playFile(https://h1/x.webm,0)"));
        delete second;
    }

    void startPositionFollowsPlayRestore_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("off: stored place ignored") << false << 42.7 << 0;
        QTest::newRow("on: stored place") << true << 42.7 << 42;
        QTest::newRow("on: negative clamps to 0") << true << -5.0 << 0;
    }
    void startPositionFollowsPlayRestore()
    {
        QFETCH(bool, restore);
        QFETCH(double, stored);
        QFETCH(int, expected);
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        {
            QSettings ini(home + "/ss.ini", QSettings::IniFormat);
            ini.setValue("PlayProgress/" + progressKey("77", "1001"), stored);
        }
        ContextData &d = *Context::instance()->data();
        d.playRestore = restore;
        d.playerUrls = QStringList{"https://h1/x.webm"};
        ReplayPlayPage page(nullptr, 1);
        page.setAttribute(Qt::WA_DeleteOnClose, false);
        page.initPlayer();
        page.onPlayerCheckTimeOut();
        const QString want = QStringLiteral("playFile(https://h1/x.webm,%1)").arg(expected);
        QCOMPARE(lastPlayer()->calls.count(want), 2);
    }

    void storedPlaceIsClampedToDuration()
    {
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        QSettings(home + "/ss.ini", QSettings::IniFormat).setValue("PlayProgress/" + progressKey("77", "1001"), 99999);
        Context::instance()->data()->playRestore = true;
        ReplayPlayPage page(nullptr, 1);
        page.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(page.savedProgress(3725), 3725.0f);
    }

    void loginNeverLogsTheKeyOrPassword()
    {
        Context::instance()->data()->appKey = QStringLiteral("the-app-key");
        QStringList lines;
        static QStringList *sink;
        sink = &lines;
        const auto old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            *sink << m;
        });
        zor::pull::PullStream player;
        player.login({"app", "the-app-key", "ps", "secret-pw", "Name", "1001"});
        qInstallMessageHandler(old);
        QVERIFY(!lines.isEmpty());
        for (const QString &l : lines)
            QVERIFY2(!l.contains("secret-pw") && !l.contains("the-app-key"), qPrintable(l));
    }

    void progressSavingInModeTwo()
    {
        // First report stored, the next only after more than 20000 ms;
        // reports within 30 s of the end store nothing but count as a save.
        qint64 last = 0;
        QVERIFY(shouldSaveProgress(true, 500, last, 10, 600));
        QVERIFY(!shouldSaveProgress(true, 20500, last, 30, 600));
        QVERIFY(shouldSaveProgress(true, 20501, last, 31, 600));
        QVERIFY(!shouldSaveProgress(true, 50000, last, 575, 600));
        QVERIFY(!shouldSaveProgress(true, 60000, last, 576, 600));  // 10 s after the near-end report
        QCOMPARE(last, qint64(50000));
        qint64 none = 0;
        QVERIFY(!shouldSaveProgress(false, 500, none, 10, 600));
        QCOMPARE(none, qint64(0));
    }

    void stallWaitsGrowAndWrap()
    {
        Context::instance()->data()->playerUrls = QStringList{"https://h1/x.webm", "https://h2/x.webm"};
        ReplayPlayPage page(nullptr, 1);
        page.setAttribute(Qt::WA_DeleteOnClose, false);
        page.initPlayer();
        QList<int> waits;
        for (int i = 0; i < 5; ++i) {
            page.onPlayerNotFluent();
            waits << page.stallTimer()->interval();
        }
        QCOMPARE(waits, QList<int>({5000, 10000, 15000, 20000, 5000}));
        QVERIFY(page.overlay()->isVisible());
        QCOMPARE(page.overlay()->currentPage(), 0);
        // A start stops the retry and hides the overlay.
        page.onVideoStartPlay();
        QVERIFY(!page.stallTimer()->isActive());
        QVERIFY(!page.overlay()->isVisible());
    }

    void refusedAddressesStallAndRotate_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://cdn.example.com/a.webm" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/a.webm" << true;
        QTest::newRow("http localhost") << "http://localhost/a.webm" << true;
        QTest::newRow("http ipv6 loopback") << "http://[::1]:9/a.webm" << true;
        QTest::newRow("http remote") << "http://cdn.example.com/a.webm" << false;
        QTest::newRow("http loopback-looking name") << "http://127.0.0.1.evil.com/a" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("rtsp") << "rtsp://127.0.0.1/a" << false;
        QTest::newRow("empty") << "" << false;
    }
    void refusedAddressesStallAndRotate()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(zor::pull::PullStream::acceptsUrl(url), accepted);
        if (accepted)
            return;
        // The real player reports a stall without touching the media framework.
        zor::pull::PullStream player;
        QSignalSpy stalled(&player, &zor::pull::PullStream::playerNotFluent);
        QVERIFY(!player.playFile(url, 0));
        QVERIFY(stalled.wait(1000));
    }

    void speedCodes()
    {
        QCOMPARE(zor::pull::PullStream::rateForCode(6), 0.8);
        QCOMPARE(zor::pull::PullStream::rateForCode(10), 1.0);
        QCOMPARE(zor::pull::PullStream::rateForCode(15), 1.25);
        QCOMPARE(zor::pull::PullStream::rateForCode(20), 1.5);
        QCOMPARE(zor::pull::PullStream::rateForCode(7), 0.0);
    }

    void endShowsReplayAgainWhichPlaysFromStart()
    {
        Context::instance()->data()->playerUrls = QStringList{"https://h1/x.webm", "https://h2/x.webm"};
        ReplayPlayPage page(nullptr, 1);
        page.setAttribute(Qt::WA_DeleteOnClose, false);
        page.show();
        page.initPlayer();
        page.controlBar()->onProgressBarChange(200.4f, 300);
        page.onVideoPlayFinished(300);
        QCOMPARE(page.overlay()->currentPage(), 2);
        QCOMPARE(page.overlay()->background().alpha(), 114);
        QCOMPARE(page.controlBar()->timeLabel()->text(), QStringLiteral("05:00 / 05:00"));
        page.overlay()->replayButton()->click();
        QCOMPARE(lastPlayer()->calls.filter("playFile").last(), QStringLiteral("playFile(https://h2/x.webm,0)"));
    }

    void frameIsCutIntoBoardAndHead()
    {
        QCOMPARE(boardPart(QSize(1280, 720)), QRect(0, 0, 960, 720));
        QCOMPARE(headPart(QSize(1280, 720)), QRect(960, 0, 320, 720));
    }

    void keepRatioLayout_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("board");
        QTest::addColumn<QRect>("head");
        QTest::newRow("1920x1030") << QSize(1920, 1030) << QRect(44, 0, 1373, 1030) << QRect(1417, 0, 458, 1030);
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(0, 0, 1440, 1080) << QRect(1440, 0, 480, 1080);
        QTest::newRow("width-bound") << QSize(1280, 1000) << QRect(0, 140, 960, 720) << QRect(960, 140, 320, 720);
        QTest::newRow("empty") << QSize(0, 0) << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
    }
    void keepRatioLayout()
    {
        QFETCH(QSize, area);
        QFETCH(QRect, board);
        QFETCH(QRect, head);
        const VideoLayout l = keepRatio(area);
        QCOMPARE(l.board, board);
        QCOMPARE(l.head, head);
    }

    void closeAsksFirst()
    {
        ReplayPlayPage *page = new ReplayPlayPage(nullptr, 1);
        QPointer<ReplayPlayPage> alive(page);
        page->show();
        QSignalSpy closed(page, &ReplayPlayPage::sigClose);
        answerNextBox(false);
        page->onCloseWindow();
        QCOMPARE(closed.count(), 0);
        QVERIFY(page->isVisible());
        answerNextBox(true);
        page->onCloseWindow();
        QCOMPARE(closed.count(), 1);
        QVERIFY(zortest::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return alive.isNull();
        }, 2000));
    }

    // ---- control bar ----

    void timeTexts_data()
    {
        QTest::addColumn<float>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("label");
        QTest::newRow("hour") << 61.9f << 3725 << "01:01 / 01:02:05";
        QTest::newRow("zero") << 0.0f << 0 << "00:00 / 00:00";
        QTest::newRow("just below an hour") << 3599.9f << 3600 << "59:59 / 01:00:00";
    }
    void timeTexts()
    {
        QFETCH(float, position);
        QFETCH(int, duration);
        QFETCH(QString, label);
        ReplayVideoCtrl bar;
        bar.onProgressBarChange(position, duration);
        QCOMPARE(bar.timeLabel()->text(), label);
    }

    void speedMenuSendsCodeAndShowsChoice()
    {
        ReplayVideoCtrl bar;
        QSignalSpy speed(&bar, &ReplayVideoCtrl::speedPlay);
        QCOMPARE(bar.speedButton()->text(), QStringLiteral("1x"));
        for (QAction *a : bar.speedMenu()->actions())
            if (a->text() == "1.5x")
                a->trigger();
        QCOMPARE(speed.count(), 1);
        QCOMPARE(speed.at(0).at(0).toInt(), 20);
        QCOMPARE(bar.speedButton()->text(), QStringLiteral("1.5x"));
    }

    void seekBarPressAndRelease()
    {
        ReplayVideoCtrl bar;
        bar.resize(400, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.onDurationChange(200);
        QSignalSpy seek(&bar, &ReplayVideoCtrl::valueChanged);
        VideoPrograssBar *p = bar.progressBar();
        const int w = p->width();
        const int y = p->height() / 2;
        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(w / 4, y));
        QCOMPARE(seek.count(), 1);
        QCOMPARE(seek.at(0).at(0).toFloat(), 200.0f * (w / 4) / w);
        QMouseEvent move(QEvent::MouseMove, QPointF(w * 3 / 4, y), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(p, &move);
        QCOMPARE(seek.count(), 1);  // dragging moves only the handle
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(w * 3 / 4, y));
        QCOMPARE(seek.count(), 2);
        QCOMPARE(seek.at(1).at(0).toFloat(), 200.0f * (w * 3 / 4) / w);
        // Beyond either end clamps.
        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(-30, y));
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(w + 50, y));
        QCOMPARE(seek.at(2).at(0).toFloat(), 0.0f);
        QCOMPARE(seek.at(3).at(0).toFloat(), 200.0f);
    }

    void seekWhilePausedResumes()
    {
        ReplayVideoCtrl bar;
        bar.onDurationChange(100);
        QSignalSpy status(&bar, &ReplayVideoCtrl::playStatusChanged);
        bar.onPlayBtnClicked();
        QVERIFY(!bar.isPlaying());
        bar.onValueChanged(0.5f);
        QVERIFY(bar.isPlaying());
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(1).at(0).toBool(), true);
    }

    void barHidesAtThirdTickAndShowsOnMove()
    {
        ReplayVideoCtrl bar;
        bar.resize(400, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.hideTimer()->stop();
        bar.onCheckHide();
        bar.onCheckHide();
        QVERIFY(bar.isVisible());
        bar.onCheckHide();
        QVERIFY(!bar.isVisible());
        // A move anywhere in the program whose pointer is over the bar's area.
        QWidget other;
        const QPoint over = bar.mapToGlobal(QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(over), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&other, &move);
        QVERIFY(bar.isVisible());
    }

    void volumeEnds_data()
    {
        QTest::addColumn<int>("slider");
        QTest::addColumn<float>("volume");
        QTest::addColumn<QString>("picture");
        QTest::newRow("0") << 0 << 0.0f << "mute";
        QTest::newRow("100") << 100 << 1.0f << "voice";
        QTest::newRow("37") << 37 << 0.37f << "voice";
    }
    void volumeEnds()
    {
        QFETCH(int, slider);
        QFETCH(float, volume);
        QFETCH(QString, picture);
        ReplayVideoCtrl bar;
        QSignalSpy vol(&bar, &ReplayVideoCtrl::volumeChanged);
        bar.onVolumeClicked();
        bar.volumePopup()->slider()->setValue(slider);
        QCOMPARE(vol.count(), 1);
        QCOMPARE(vol.at(0).at(0).toFloat(), volume);
        QCOMPARE(bar.volumePicture(), picture);
        QCOMPARE(bar.volumePopup()->label()->text(), QStringLiteral("%1%").arg(slider));
        bar.volumePopup()->hide();
    }

    void pressOutsideVolumePopupClosesAndIsSwallowed()
    {
        ReplayVideoCtrl bar;
        bar.resize(400, 60);
        bar.show();
        QPushButton under;
        under.setGeometry(1500, 900, 50, 30);
        under.show();
        bar.onVolumeClicked();
        Volume *popup = bar.volumePopup();
        QVERIFY(popup->isVisible());
        QSignalSpy pressed(&under, &QPushButton::pressed);
        const QPoint global = under.mapToGlobal(QPoint(5, 5));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(global), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&under, &press);
        QVERIFY(!popup->isVisible());
        QCOMPARE(pressed.count(), 0);
    }

    void loadingAnimationPlaysTwentyFiveFramesAtTenPerSecond()
    {
        SequenceFrame anim;
        anim.loadFrames(QStringLiteral("res/replay/loading"), QStringLiteral("loading_"));
        QCOMPARE(anim.frames().size(), 25);
        QVERIFY(!anim.frames().first().isNull());
        anim.start();
        QCOMPARE(anim.timer()->interval(), 100);
        for (int i = 0; i < 26; ++i)
            anim.onTimeOut();
        QCOMPARE(anim.currentIndex(), 1);  // looped once
        anim.stop();
        QVERIFY(!anim.timer()->isActive());
        // Other names in a folder of 25 give 25 empty frames.
        QTemporaryDir dir;
        for (int i = 0; i < 25; ++i)
            QFile::copy(QStringLiteral("res/replay/loading/loading_1.png"), dir.filePath(QStringLiteral("f%1.png").arg(i)));
        anim.loadFrames(dir.path(), QStringLiteral("loading_"));
        QCOMPARE(anim.frames().size(), 25);
        QVERIFY(anim.frames().first().isNull());
    }

    void titleBarPressAtOriginStartsNoDrag()
    {
        RoomTitleWidget title;
        title.resize(800, 50);
        QSignalSpy moved(&title, &RoomTitleWidget::sigMoveWindow);
        // (QTest would press at the centre for a null point.)
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&title, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 20), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&title, &move);
        QCOMPARE(moved.count(), 0);
        QTest::mouseRelease(&title, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mousePress(&title, Qt::LeftButton, {}, QPoint(100, 10));
        QMouseEvent move2(QEvent::MouseMove, QPointF(130, 25), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&title, &move2);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 30);
        QCOMPARE(moved.at(0).at(1).toInt(), 15);
    }
};

QTEST_MAIN(ReplayWindowTest)
#include "tst_replay_window.moc"
