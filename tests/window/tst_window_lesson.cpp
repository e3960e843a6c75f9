// The whole classroom window with its real neighbours (head video, board,
// tool bar, interaction tabs) on the Xvfb screen, as the program builds it.
// What the student sees is read from the X server's picture of the whole
// display, not from widget grabs; the pictures are saved under
// <build>/screenshots for people to look at.

#include "Context.h"
#include "CountDownWidget.h"
#include "GraphicsToolManager.h"
#include "GraphicsToolsBar.h"
#include "HeadVideoWidget.h"
#include "InteractButtonManager.h"
#include "InteractiveAnswerFrame.h"
#include "InteractiveAnswerHandler.h"
#include "PageManagerEx.h"
#include "PixmapButton.h"
#include "PublishManage.h"
#include "QmlTypeRegistration.h"
#include "StuMainWindow.h"
#include "TestEnv.h"
#include "VideoDisplay.h"
#include "WelcomePageDialog.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

constexpr int kTeacher = 2001;

// The X server's picture of the whole display.
QImage displayShot(const QString &name)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    if (!shot.save(dir + QLatin1Char('/') + name))
        QTest::qFail(qPrintable("screenshot not saved: " + name), __FILE__, __LINE__);
    return shot;
}

bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString colourText(const QColor &c) { return c.name(); }

// A point of the display inside a widget, in display pixels.
QPoint onDisplay(const QWidget *w, const QPoint &local)
{
    return w->mapToGlobal(local) - QGuiApplication::primaryScreen()->geometry().topLeft();
}

}  // namespace

class TestWindowLesson : public QObject {
    Q_OBJECT

    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<StuMainWindow> m_window;

    HeadVideoWidget *head() const { return PublishManage::instance()->getHeadVideoWidget(); }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        Context::instance()->data().teacherUid = kTeacher;
        m_window = std::make_unique<StuMainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->init();
        QVERIFY(head());
        QTRY_VERIFY(head()->teacherTile()->quickWidget()->videoItem());
    }

    void cleanupTestCase() { m_window.reset(); }

    // The teacher's frames reach the head tile of the window on the display.
    void teacherVideoShowsInTheHeadTile()
    {
        QImage frame(320, 240, QImage::Format_RGB888);
        frame.fill(QColor(20, 200, 60));
        PublishManage::instance()->onOtherImageAvailableShow(kTeacher, frame);
        VideoDisplay *tile = head()->teacherTile();
        // Right of the own inset, above the shadow and the switches.
        const QPoint probe = onDisplay(tile, QPoint(220, 110));
        QColor seen;
        QTRY_VERIFY2((seen = displayShot(QStringLiteral("lesson_head_video.png")).pixelColor(probe),
                      near(seen, frame.pixelColor(0, 0))),
                     qPrintable("head tile shows " + colourText(seen)));

        frame.fill(QColor(200, 40, 40));
        PublishManage::instance()->onOtherImageAvailableShow(kTeacher, frame);
        QTRY_VERIFY2((seen = displayShot(QStringLiteral("lesson_head_video.png")).pixelColor(probe),
                      near(seen, frame.pixelColor(0, 0))),
                     qPrintable("the next frame did not replace the first: " + colourText(seen)));
    }

    // The swatches of the tool bar's colour strip lie inside the bar, on the
    // bar's dark ground.
    void toolBarColourStripFitsOnTheDarkBar()
    {
        auto *bar = m_window->findChild<GraphicsToolsBar *>();
        QVERIFY(bar);
        QWidget *strip = bar->findChild<QWidget *>(QStringLiteral("drawTools"));
        QVERIFY(strip && strip->isVisible());
        const QList<PixmapButton *> swatches = strip->findChildren<PixmapButton *>();
        QVERIFY(swatches.size() >= 6);
        const QRect barRect(onDisplay(bar, QPoint(0, 0)), bar->size());
        for (PixmapButton *swatch : swatches) {
            if (swatch->objectName() == QLatin1String("btn_brush"))
                continue;
            const QRect r(onDisplay(swatch, QPoint(0, 0)), swatch->size());
            QVERIFY2(swatch->isVisible() && barRect.contains(r),
                     qPrintable(QStringLiteral("swatch at %1,%2 %3x%4 outside the bar")
                                    .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        const QImage shot = displayShot(QStringLiteral("lesson_tool_bar.png"));
        // Ground of the strip: its corners, between and around the swatches.
        for (const QPoint &local : {QPoint(1, 1), QPoint(strip->width() - 2, strip->height() - 2)}) {
            const QColor ground = shot.pixelColor(onDisplay(strip, local));
            QVERIFY2(ground.lightness() < 100, qPrintable("the strip's ground is " + colourText(ground)));
        }
    }

    // The unread badge sits beside the chat tab's text, not on it.
    void chatBadgeLeavesTheTabTextFree()
    {
        InteractButtonManager *tabs = InteractButtonManager::instance();
        tabs->offlineMsgCount(7);
        QPushButton *chat = m_window->findChild<QPushButton *>(QStringLiteral("chatBtn"));
        QVERIFY(chat);
        QPushButton *badge = tabs->badge();
        QVERIFY(badge->isVisible());
        const QFontMetrics metrics = chat->fontMetrics();
        QRect text(QPoint(0, 0), QSize(metrics.horizontalAdvance(chat->text()), metrics.height()));
        text.moveCenter(chat->geometry().center());
        QVERIFY2(!badge->geometry().intersects(text),
                 qPrintable(QStringLiteral("badge %1,%2 covers the text %3..%4")
                                .arg(badge->x()).arg(badge->y()).arg(text.left()).arg(text.right())));
        QVERIFY(chat->geometry().contains(badge->geometry()));
        // On the display: the badge's red left of its number.
        const QPoint red = onDisplay(badge, QPoint(4, badge->height() / 2));
        QTRY_VERIFY(near(displayShot(QStringLiteral("lesson_chat_badge.png")).pixelColor(red), QColor(250, 79, 66)));
    }

    // The teacher leaves the media room: the default page with the welcome
    // page, the 4:3 default board picture, the closed-camera picture, and no
    // countdown or answering card left over.
    void teacherLeavingRestoresTheDefaultPage()
    {
        m_window->slotCountDown(1, 90);
        m_window->slotAnswerStatus(
            QJsonObject{{"status", "beginAnswer"}, {"queTye", 2}, {"options", "A,B,C,D"}, {"stuAnswer", ""}});
        QVERIFY(m_window->countDownWidget() && m_window->countDownWidget()->isVisible());
        QVERIFY(m_window->answerHandler() && m_window->answerHandler()->frame()->isVisible());
        WelcomePageDialog::instance()->hide();
        PageManagerEx::instance()->setCurCourseware(QStringLiteral("cw-1"), QStringLiteral("3"), false);

        m_window->onRtcStatus(3, kTeacher);

        // The lesson keeps one countdown window: stopped and hidden is gone.
        CountDownWidget *countDown = m_window->countDownWidget();
        QVERIFY2(!countDown || (!countDown->isVisible() && !countDown->tickRunning()), "the countdown stayed");
        QVERIFY2(!m_window->answerHandler() || !m_window->answerHandler()->frame()->isVisible(),
                 "the answering card stayed");
        QVERIFY2(WelcomePageDialog::instance()->isVisible(), "no default page");
        QCOMPARE(PageManagerEx::instance()->getCurCoursewareId(), QStringLiteral("defaultPage"));
        const QSize board = PageManagerEx::instance()->getCoursewareSize();
        QVERIFY2(board.width() > 0 && qAbs(board.width() * 3 - board.height() * 4) <= 4,
                 qPrintable(QStringLiteral("board %1x%2 is not 4:3").arg(board.width()).arg(board.height())));
        QCOMPARE(head()->teacherTile()->lastImage(), head()->teacherClosedPicture());
        // The picture for people once the page's dark card is on the display.
        WelcomePageDialog *welcome = WelcomePageDialog::instance();
        const QPoint card = onDisplay(welcome, QPoint(20, welcome->height() - 20));
        QTRY_VERIFY(displayShot(QStringLiteral("lesson_teacher_left.png")).pixelColor(card).lightness() < 80);
    }
};

int main(int argc, char *argv[])
{
    // As the program: the board's web view shares the scene's GL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QmlTypeRegistration::registerTypes();
    TestWindowLesson test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_lesson.moc"
