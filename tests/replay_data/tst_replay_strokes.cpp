// A replay as a page of another window (mode 2) against the development
// service: the lesson's replay information, its two board data files
// downloaded and read, and the real player. The board shows the teacher's
// strokes of the page on screen, only those drawn so far; a seek back to
// another page clears and redraws. Screenshot: build/screenshots/.

#include "Context.h"
#include "DevServiceFixture.h"
#include "MainQuickWidget.h"
#include "NetworkHelper.h"
#include "PullStream.h"
#include "ReplayDataManager.h"
#include "ReplayInfo.h"
#include "ReplayPlayPage.h"
#include "ReplayVideoCtrl.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace replay;

namespace {
int paintedPixels(const QImage &canvas)
{
    int n = 0;
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2)
            n += qAlpha(canvas.pixel(x, y)) > 0;
    return n;
}
}  // namespace

class ReplayStrokesTest : public QObject {
    Q_OBJECT
    zortest::TempHome m_home;
    zortest::DevServiceProcess m_dev{QStringList{"--plain-urls"}};

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(REPLAY_MEDIA)))
            QSKIP("no lesson recording (gst-launch-1.0 missing at build time)");
        QDir::setCurrent(zortest::appDir());
        registerQmlTypes();
        QVERIFY2(m_dev.start(), qPrintable(m_dev.output()));
    }

    void teacherStrokesOfTheCurrentPage()
    {
        // The replay information, as the student-centre window asks for it.
        QJsonObject reply;
        zor::network::NetworkHelper helper(nullptr, "getReplayEnterUrl");
        connect(&helper, &zor::network::NetworkHelper::httpFinished, this,
                [&](bool ok, const QJsonValue &v) { reply = ok ? v.toObject() : QJsonObject{{"failed", true}}; });
        helper.post(m_dev.httpBase() + "/vivadazive/api/replay/enter", R"({"bizId":5,"planId":1})", false, 5000);
        QVERIFY(zortest::waitUntil([&] { return !reply.isEmpty(); }));
        QVERIFY(!reply.contains("failed"));
        ContextData &d = *Context::instance()->data();
        const QJsonArray files = ReplayInfo::apply(d, reply.value("data").toObject());
        QCOMPARE(files.size(), 2);
        QCOMPARE(d.teacherId, QStringLiteral("2001"));

        auto *page = new ReplayPlayPage(nullptr, 2);
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->resize(1280, 770);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        ReplayDataDownLoader loader;
        connect(&loader, &ReplayDataDownLoader::downloadDataResourse, page, &ReplayPlayPage::onDownloaderResourse);
        loader.addTasks(ReplayInfo::dataTasks(files, ReplayDataDownLoader::cacheFolder(), QDateTime::currentDateTime()));
        QVERIFY2(zortest::waitUntil([&] { return page->timeline()->fileCount() == 2; }, 15000),
                 "the data files were not downloaded and read");

        page->initPlayer();
        QSignalSpy started(page->player(), &zor::pull::PullStream::videoStartPlay);
        QVERIFY2(started.wait(20000), "the recording did not start");
        // Playing: progress reports reach the timeline (page 1).
        // A stalled stream is retried on the next host after 5 s.
        QVERIFY(zortest::waitUntil([&] { return page->timeline()->lastDrawnTime() >= 1615789501000LL + 1000; }, 25000));
        // The views are rebuilt on every resize: always ask for the current board.
        auto layer = [page] { return page->board() ? page->board()->ownLayer() : nullptr; };
        QVERIFY(layer());

        // Page 2 from 10 s; at 14.x s its first four strokes are drawn.
        // A seek the media pipeline drops under load is asked again.
        auto seekUntil = [&](float seconds, const std::function<bool()> &pred) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                page->onValueChanged(seconds);
                if (zortest::waitUntil(pred, 8000))
                    return true;
            }
            return false;
        };
        QVERIFY2(seekUntil(14.0f, [&] { return page->timeline()->currentPage() == "cw1_2"
                                               && layer() && layer()->strokes().size() >= 4; }),
                 qPrintable(QStringLiteral("page %1, drawn to %2, strokes %3")
                                .arg(page->timeline()->currentPage())
                                .arg(page->timeline()->lastDrawnTime() - 1615789501000LL)
                                .arg(layer() ? layer()->strokes().size() : -1)));
        QVERIFY(layer()->strokes().size() <= 6);
        QVERIFY(page->board()->otherLayer()->strokes().isEmpty());
        QVERIFY(paintedPixels(layer()->canvas()) > 100);
        page->controlBar()->show();
        page->controlBar()->raise();
        QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
        QTest::qWait(700);
        QVERIFY(page->screen()->grabWindow(0, page->x(), page->y(), page->width(), page->height())
                    .save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/replay-strokes.png")));

        // Back to page 1 at 2.x s: cleared and redrawn up to then.
        QVERIFY(seekUntil(2.0f, [&] { return page->timeline()->currentPage() == "cw1_1"
                                             && page->timeline()->lastDrawnTime() < 1615789501000LL + 5000; }));
        QVERIFY(layer()->strokes().size() <= 3);
        delete page;
    }
};

QTEST_MAIN(ReplayStrokesTest)
#include "tst_replay_strokes.moc"
