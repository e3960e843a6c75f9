// The real player against the development service's recording: a refused
// host gives way to the next, the recording plays into the board and head
// views and goes on through a stall of the GUI thread, a seek to 10 s shows
// the frame coded for second 10, and the end shows the replay-again overlay;
// a machine too slow to convert frames skips some and plays on. Screenshots
// of the three states go to build/screenshots/.

#include "Context.h"
#include "DevServiceFixture.h"
#include "MainQuickWidget.h"
#include "PullStream.h"
#include "ReplayOverlays.h"
#include "ReplayPlayPage.h"
#include "ReplayVideoCtrl.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

using namespace replay;
using zor::pull::PullStream;

namespace {
// The second painted into the board part's top edge (8 blocks, MSB first).
int codedSecond(const QImage &frame)
{
    int v = 0;
    for (int bit = 0; bit < 8; ++bit)
        v = (v << 1) | (qGray(frame.pixel(bit * 40 + 20, 20)) > 128 ? 1 : 0);
    return v;
}

void screenshot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
    QTest::qWait(300);
    const QPixmap shot = w->screen()->grabWindow(0, w->x(), w->y(), w->width(), w->height());
    QVERIFY(shot.save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/replay-%1.png").arg(name)));
}
}  // namespace

class ReplayStreamTest : public QObject {
    Q_OBJECT
    zortest::DevServiceProcess m_dev;
    QImage m_lastFrame;
    int m_frames = 0;
    QSet<int> m_secondsShown;  // seconds coded in the frames since the last clear

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(REPLAY_MEDIA)))
            QSKIP("no lesson recording (gst-launch-1.0 missing at build time)");
        QDir::setCurrent(zortest::appDir());
        registerQmlTypes();
        QVERIFY2(m_dev.start(), qPrintable(m_dev.output()));
    }

    // What the service saw, for a failure that comes once in many runs.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qInfo().noquote() << "service output (last part):\n" << m_dev.output().right(6000);
    }

    void playsSeeksAndEnds()
    {
        // A closed port first: the refused host gives way to the service's.
        const quint16 deadPort = zortest::refusingLoopbackPort();
        QVERIFY(deadPort);
        ContextData &d = *Context::instance()->data();
        d.playerUrls = QStringList{QStringLiteral("http://127.0.0.1:%1/replay/host1/replay-lesson.webm").arg(deadPort),
                        m_dev.httpBase() + "/replay/host2/replay-lesson.webm"};
        d.appId = "app";
        d.stuId = "1001";

        auto *page = new ReplayPlayPage(nullptr, 1);
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->resize(1280, 770);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->initPlayer();
        PullStream *player = page->player();
        connect(player, &PullStream::imageAvailable, this, [this](uchar *data, int w, int h) {
            m_lastFrame = QImage(data, w, h, ((w * 3 + 3) / 4) * 4, QImage::Format_RGB888).copy();
            m_secondsShown.insert(codedSecond(m_lastFrame));
            ++m_frames;
        });
        QSignalSpy started(player, &PullStream::videoStartPlay);
        QSignalSpy stalled(player, &PullStream::playerNotFluent);
        QSignalSpy finished(player, &PullStream::videoPlayFinished);

        QVERIFY2(stalled.wait(15000), "the refused host was not reported");
        QVERIFY(page->overlay()->isVisible());
        screenshot(page, QStringLiteral("loading"));
        QVERIFY2(started.wait(20000), "the second host did not start");
        QCOMPARE(ReplayPlayPage::urlIndex(), 1);
        QVERIFY2(zortest::waitUntil([&] { return m_frames > 10; }, 15000),
                 qPrintable(QStringLiteral("%1 frames").arg(m_frames)));
        QCOMPARE(m_lastFrame.size(), QSize(1280, 720));
        QVERIFY(!page->overlay()->isVisible());

        // A second's stall of the GUI thread (a heavy paint, a busy machine)
        // does not end the replay: frames go on and nothing stalls.
        stalled.clear();
        QThread::msleep(1000);
        const int framesBefore = m_frames;
        QVERIFY2(zortest::waitUntil([&] { return m_frames > framesBefore + 5; }, 10000),
                 qPrintable(QStringLiteral("%1 frames after the stall").arg(m_frames - framesBefore)));
        QCOMPARE(stalled.count(), 0);
        // The board view shows the board part once the GL scene has taken a frame.
        QVERIFY(page->board());
        const QSize boardPart(page->board()->width(), page->board()->width() * 3 / 4);
        QVERIFY(zortest::waitUntil(
            [&] { return page->board()->imageItem() && page->board()->imageItem()->image().size() == boardPart; },
            10000));

        QElapsedTimer t;
        t.start();
        // Any frame of second 10 counts: on a busy machine the check may come
        // only after playing has gone on into second 11.
        m_secondsShown.clear();
        page->onValueChanged(10.0f);
        QVERIFY2(zortest::waitUntil([&] { return m_secondsShown.contains(10); }, 15000),
                 qPrintable(QStringLiteral("frame shows second %1").arg(codedSecond(m_lastFrame))));
        qInfo() << "seek to 10 s shown after" << t.elapsed() << "ms";
        // The bar shows as the pointer moves over it.
        page->controlBar()->show();
        page->controlBar()->raise();
        screenshot(page, QStringLiteral("playing"));

        page->onValueChanged(28.0f);
        QVERIFY2(finished.wait(30000), "the end was not reported");
        QVERIFY(page->overlay()->isVisible());
        QCOMPARE(page->overlay()->currentPage(), 2);
        screenshot(page, QStringLiteral("ended"));
        delete page;
    }

    // A machine too busy to convert each frame in time (starved or paging)
    // skips frames; the stream itself plays on, through a seek too. (A
    // buffering dip on a loaded machine may still report a stall that
    // passes; a failed stream delivers no frame again.)
    void slowConversionSkipsFramesOnly()
    {
        PullStream::setConversionDelayForTest(400);
        const auto restore = qScopeGuard([] { PullStream::setConversionDelayForTest(0); });
        PullStream player;
        int frames = 0;
        connect(&player, &PullStream::imageAvailable, this, [&frames](uchar *, int, int) { ++frames; });
        QVERIFY(player.playFile(m_dev.httpBase() + "/replay/host2/replay-lesson.webm", 0));
        QVERIFY2(zortest::waitUntil([&] { return frames >= 4; }, 20000),
                 qPrintable(QStringLiteral("%1 frames").arg(frames)));
        QVERIFY(player.skip(10.0f));
        const int before = frames;
        QVERIFY2(zortest::waitUntil([&] { return frames >= before + 4; }, 20000),
                 qPrintable(QStringLiteral("%1 frames after the seek").arg(frames - before)));
    }
};

QTEST_MAIN(ReplayStreamTest)
#include "tst_replay_stream.moc"
