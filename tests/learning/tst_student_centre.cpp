// The student-centre window against the development service under Xvfb: the
// learning centre loads the service's class list; its "replay" button plays
// the sample recording on the second page with the teacher's strokes, and
// its "join" button starts the classroom program. Screenshots go to
// build/screenshots/.

#include "ConfigReply.h"
#include "Context.h"
#include "DevServiceFixture.h"
#include "LearnCenterWidget.h"
#include "MainQuickWidget.h"
#include "NetworkHelper.h"
#include "PullStream.h"
#include "ReplayDataManager.h"
#include "ReplayPlayPage.h"
#include "StudentCentreWindow.h"
#include "ClassListWidget.h"
#include "TestEnv.h"
#include "Wait.h"
#include "WebUI.h"
#include "ZorSubProcess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace replay;

namespace {
void screenshot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
    QTest::qWait(500);
    w->screen()->grabWindow(0, w->x(), w->y(), w->width(), w->height())
        .save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/%1.png").arg(name));
}

// The class list page sends "qwebChannel.webview" {"status":"ready"} once its
// channel to the program is open; before that its buttons reach nothing.
bool isBridgeReady(const QString &message)
{
    const QJsonObject m = QJsonDocument::fromJson(message.toUtf8()).object();
    return m.value(QLatin1String("plugin")).toString() == QLatin1String("qwebChannel.webview")
           && m.value(QLatin1String("data")).toObject().value(QLatin1String("status")).toString()
                  == QLatin1String("ready");
}
}  // namespace

class StudentCentreTest : public QObject {
    Q_OBJECT
    zortest::TempHome m_home;
    zortest::DevServiceProcess m_dev{QStringList{"--plain-urls"}};
    QTemporaryDir m_bin;

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(REPLAY_MEDIA)))
            QSKIP("no lesson recording (gst-launch-1.0 missing at build time)");
        QDir::setCurrent(zortest::appDir());
        registerQmlTypes();
        QVERIFY2(m_dev.start(), qPrintable(m_dev.output()));
        QJsonObject reply;
        zor::network::NetworkHelper helper(nullptr, "config");
        connect(&helper, &zor::network::NetworkHelper::httpFinished, this,
                [&](bool, const QJsonValue &v) { reply = v.toObject(); });
        helper.post(m_dev.httpBase() + "/vivadazive/api/course/init", R"({"type":1})", false, 5000);
        QVERIFY(zortest::waitUntil([&] { return !reply.isEmpty(); }));
        QVERIFY(ConfigReply::apply(*Context::instance()->data(), reply));
        QVERIFY(!Context::instance()->data()->replayEnterUrl.isEmpty());
        // The classroom program: a stand-in that stays up for a while.
        const QString fake = m_bin.filePath("classroom");
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 20\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ZorSubProcess::setDefaultProgram(fake);
    }

    void replayAndLiveEntriesFromTheClassList()
    {
        MainWindow w;
        LessonCardWidget *cards = w.learnCenter()->lessonCards();
        WebUI *view = cards->classList()->view();
        // Each load of the class list, the first and every reload, counts
        // once its document is loaded (its own script included) and once its
        // channel to the program is open: the two can come in either order.
        int pagesLoaded = 0;
        int pagesReady = 0;
        connect(view, &QWebEngineView::loadFinished, &w, [&](bool ok) {
            if (ok)
                ++pagesLoaded;
        });
        connect(view, &WebUI::notifyJsMessage, &w, [&](const QString &msg) {
            if (isBridgeReady(msg))
                ++pagesReady;
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(zortest::waitUntil([&] { return cards->currentPage() == 0 && pagesLoaded > 0 && pagesReady > 0; },
                                    15000),
                 "the class list did not load");
        QTest::qWait(500);
        screenshot(&w, QStringLiteral("student-centre-classlist"));

        view->page()->runJavaScript("learnDo('replay')");
        QVERIFY2(zortest::waitUntil([&] { return w.currentPage() == 1 && w.replayPage(); }, 10000),
                 "the replay page did not open");
        ReplayPlayPage *page = w.replayPage();
        QVERIFY(zortest::waitUntil([&] { return page->timeline()->fileCount() == 2; }, 15000));
        QVERIFY(page->player());
        // The first frame needs the media pipeline built and the recording
        // fetched: on a busy machine that alone can take tens of seconds.
        QVERIFY2(zortest::waitUntil([&] { return page->timeline()->lastDrawnTime() > 0; }, 60000),
                 "the recording did not start playing");
        auto layer = [page] { return page->board() ? page->board()->ownLayer() : nullptr; };
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            page->onValueChanged(15.0f);
            shown = zortest::waitUntil([&] { return page->timeline()->currentPage() == "cw1_2" && layer()
                                                    && layer()->strokes().size() >= 4; }, 8000);
        }
        QVERIFY2(shown, "the teacher's strokes of page 2 were not drawn");
        screenshot(&w, QStringLiteral("student-centre-replay"));

        // Going back reloads the class list: the old page is still shown
        // until the new one replaces it, so wait for the new one.
        const int loadedBefore = pagesLoaded;
        const int readyBefore = pagesReady;
        w.onGoBack();
        QCOMPARE(w.currentPage(), 0);
        w.learnCenter()->resetLastClassId();
        QVERIFY2(zortest::waitUntil([&] { return pagesLoaded > loadedBefore && pagesReady > readyBefore
                                                 && cards->currentPage() == 0; }, 15000),
                 "the class list was not reloaded");
        view->page()->runJavaScript("learnDo('join')");
        QVERIFY2(zortest::waitUntil([&] { return w.starter() && w.starter()->child()
                                                 && w.starter()->child()->state() == QProcess::Running; }, 10000),
                 "the classroom was not started");
        w.starter()->child()->kill();
        w.starter()->child()->waitForFinished(3000);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    StudentCentreTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_student_centre.moc"
