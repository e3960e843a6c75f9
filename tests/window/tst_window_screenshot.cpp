// The classroom's main window on the Xvfb screen with the reminder page, the
// praise badge and the update banner, saved under <build>/screenshots for
// people to look at. Only a few named points are checked.

#include "Context.h"
#include "MainWindowHooks.h"
#include "StuMainWindow.h"
#include "TestEnv.h"
#include "WelcomePageDialog.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

#include <memory>

class TestWindowScreenshot : public QObject {
    Q_OBJECT

private slots:
    void mainWindowWithReminderPage()
    {
        zortest::TempHome home;
        StuMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setPraiseCount(12);
        window.praiseBadge()->setGeometry(StuMainWindow::praiseBadgeGeometry(window.size()));
        window.praiseBadge()->show();
        window.showUpdateTip();
        WelcomePageDialog *page = WelcomePageDialog::instance();
        page->setContent(QStringLiteral("分数的初步认识（第一课时）"), QStringLiteral("林老师"),
                         QStringLiteral("小明"));
        page->showCentered();
        QVERIFY(page->isVisible());
        QCOMPARE(page->parentWidget(), window.centralArea());
        QTest::qWait(200);

        const QImage shot = window.grab().toImage();
        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(shot.save(dir + "/classroom_main_window.png"));
        // Background of the page column, of the right column and the banner.
        QCOMPARE(shot.pixelColor(20, 60), QColor(27, 27, 27));
        QCOMPARE(shot.pixelColor(window.width() - 5, window.height() - 5), QColor(52, 52, 52));
        QCOMPARE(shot.pixelColor(200, 68), QColor(233, 72, 49));
    }
};

QTEST_MAIN(TestWindowScreenshot)
#include "tst_window_screenshot.moc"
