// The top bar on a dark strip and the class status panel, on the Xvfb
// screen, saved to build/screenshots/ for people to look at.

#include "InfoInClass.h"
#include "TopSettingManager.h"
#include "TopSettingWidget.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

class TestTopBarScreenshot : public QObject {
    Q_OBJECT

    static QString dir()
    {
        const QString d = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(d);
        return d;
    }

private slots:
    void topBarAndStatusPanel()
    {
        QWidget strip;
        strip.setStyleSheet(QStringLiteral("background-color:rgba(52,52,52,1);"));
        strip.resize(372, 46);
        auto *area = new QWidget(&strip);
        area->setObjectName(QStringLiteral("TopSeting"));
        area->setGeometry(0, 0, 372, 46);
        TopSettingManager::instance()->create(area);
        TopSettingWidget *bar = TopSettingManager::instance()->widget();
        QVERIFY(bar);
        InfoInClass *panel = InfoInClass::instance();
        panel->slot_setNetStatusData(QJsonObject{{"rxQuality", 4}});
        panel->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", 72.4}});
        QCOMPARE(bar->deviceLabel()->property("deviceLevel").toInt(), 2);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QTest::qWait(100);
        QVERIFY(strip.grab().save(dir() + "/classroom_top_bar.png"));

        panel->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTest::qWait(100);
        QVERIFY(panel->grab().save(dir() + "/classroom_status_panel.png"));
    }
};

QTEST_MAIN(TestTopBarScreenshot)
#include "tst_topbar_screenshot.moc"
