// Eye-protection overlay: show, hide and close rules, the global switch, and
// the self-covering catalogue panel.

#include "QHori.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

class EyeProtectionTest : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<QHoriWidget> coveredWidget()
    {
        auto w = std::make_unique<QHoriWidget>();
        w->resize(200, 120);
        w->initCoat(w.get());
        return w;
    }

private slots:
    void cleanup() { QHoriManager::instance()->setEyeProtection(false); }

    void coatIsTintedAndLetsClicksThrough()
    {
        auto w = std::make_unique<QHoriWidget>();
        w->resize(200, 120);
        auto *button = new QPushButton(w.get());
        button->setGeometry(0, 0, 200, 120);
        QVERIFY(w->initCoat(w.get()));
        QWidget *coat = w->coat();
        QVERIFY(coat);
        QVERIFY(coat->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(coat->styleSheet(), QStringLiteral("QWidget{background-color:rgba(20,66,0,0.15);}"));
        QHoriManager::instance()->setEyeProtection(true);
        w->show();
        QVERIFY(coat->isVisible());
        // Mouse dispatch skips the overlay and finds the button under it.
        QCOMPARE(w->childAt(100, 60), button);
    }

    void modeOffKeepsCoatHidden()
    {
        auto w = coveredWidget();
        w->show();
        QVERIFY(!w->coat()->isVisible());
        w->coat()->show();  // shown behind the filter's back
        w->resize(210, 120);  // any later event hides it again
        QVERIFY(!w->coat()->isVisible());
    }

    void modeOnAtCreationShowsPlacedCoat()
    {
        QHoriManager::instance()->setEyeProtection(true);
        auto w = coveredWidget();
        QPalette white = w->palette();
        white.setColor(QPalette::Window, Qt::white);
        w->setPalette(white);
        w->setAutoFillBackground(true);
        w->show();
        QVERIFY(w->coat()->isVisible());
        QCOMPARE(w->coat()->geometry(), QRect(0, 0, 200, 120));
        // The overlay paints its faint green: white under 15 % of rgb(20, 66, 0).
        const QColor c = w->grab().toImage().pixelColor(100, 60);
        QVERIFY2(qAbs(c.red() - 220) <= 3 && qAbs(c.green() - 227) <= 3 && qAbs(c.blue() - 217) <= 3,
                 qPrintable(c.name()));
    }

    void switchedOnWhileHiddenWaitsForShow()
    {
        auto w = coveredWidget();
        QHoriManager::instance()->setEyeProtection(true);
        QVERIFY(!w->coat()->isHidden());   // explicitly shown ...
        QVERIFY(!w->coat()->isVisible());  // ... but invisible with its hidden parent
        QVERIFY(w->coat()->parentWidget() == w.get());
        w->show();
        QVERIFY(w->coat()->isVisible());
        QCOMPARE(w->coat()->geometry(), QRect(0, 0, 200, 120));
    }

    void switchOffHidesAndResizeFollows()
    {
        QHoriManager::instance()->setEyeProtection(true);
        auto w = coveredWidget();
        w->show();
        w->resize(320, 240);
        QCOMPARE(w->coat()->geometry(), QRect(0, 0, 320, 240));
        QHoriManager::instance()->setEyeProtection(false);
        QVERIFY(!w->coat()->isVisible());
        QHoriManager::instance()->setEyeProtection(true);
        QVERIFY(w->coat()->isVisible());
    }

    void hideOfWidgetHidesCoat()
    {
        QHoriManager::instance()->setEyeProtection(true);
        auto w = coveredWidget();
        w->show();
        w->hide();
        QVERIFY(w->coat()->isHidden());
    }

    void closedWidgetLeavesTheSwitch()
    {
        QHoriManager::instance()->setEyeProtection(true);
        auto w = coveredWidget();
        w->show();
        QVERIFY(QHoriManager::instance()->coats().contains(w->coat()));
        w->close();
        QVERIFY(!QHoriManager::instance()->coats().contains(w->coat()));
        QVERIFY(w->coat()->isHidden());
        // A registered hidden coat would be shown again by the walk; this one is not.
        QHoriManager::instance()->setEyeProtection(false);
        QHoriManager::instance()->setEyeProtection(true);
        QVERIFY(w->coat()->isHidden());
    }

    void destroyedWidgetUnregisters()
    {
        auto w = coveredWidget();
        QWidget *coat = w->coat();
        QVERIFY(QHoriManager::instance()->coats().contains(coat));
        w.reset();
        QVERIFY(!QHoriManager::instance()->coats().contains(coat));
        QHoriManager::instance()->setEyeProtection(true);  // must not touch the dead coat
    }

    void secondInitCoatChangesNothing()
    {
        auto w = coveredWidget();
        QWidget *coat = w->coat();
        const int registered = QHoriManager::instance()->coats().size();
        QWidget other;
        QVERIFY(!w->initCoat(&other));
        QCOMPARE(w->coat(), coat);
        QCOMPARE(w->watchedWidget(), w.get());
        QCOMPARE(QHoriManager::instance()->coats().size(), registered);
    }

    void removeCoatKeepsOrderAndIgnoresUnknown()
    {
        QHoriManager *m = QHoriManager::instance();
        QWidget a, b, c;
        m->addCoat(&a);
        m->addCoat(&b);
        m->addCoat(&c);
        m->removeCoat(&b);
        m->removeCoat(nullptr);
        QWidget stranger;
        m->removeCoat(&stranger);
        const auto coats = m->coats();
        QCOMPARE(coats.mid(coats.size() - 2), (QVector<QWidget *>{&a, &c}));
        m->removeCoat(&a);
        m->removeCoat(&c);
    }

    void updateCoatGeometryPlacesButNeverShows()
    {
        auto w = coveredWidget();
        w->show();
        w->coat()->setGeometry(1, 1, 5, 5);
        w->updateCoatGeometry();
        QCOMPARE(w->coat()->geometry(), QRect(0, 0, 200, 120));
        QVERIFY(!w->coat()->isVisible());
    }

    void catalogPanelCoversItselfLater()
    {
        QHoriManager::instance()->setEyeProtection(true);
        CatalogHorWidget panel;
        panel.resize(100, 50);
        QVERIFY(!panel.coat());
        QTRY_VERIFY_WITH_TIMEOUT(panel.coat() != nullptr, 2000);
        QCOMPARE(panel.watchedWidget(), &panel);
        panel.show();
        QVERIFY(panel.coat()->isVisible());
    }

    void catalogPanelGoneBeforeTimerGetsNoCoat()
    {
        const int before = QHoriManager::instance()->coats().size();
        delete new CatalogHorWidget;
        QTest::qWait(40);
        QCOMPARE(QHoriManager::instance()->coats().size(), before);
    }

    void buttonCoatWaitsForNextEvent()
    {
        QHoriManager::instance()->setEyeProtection(true);
        QHoriButton b;
        b.resize(40, 20);
        QVERIFY(b.initCoat(&b));
        QVERIFY(!b.initCoat(&b));
        QCOMPARE(b.coat()->geometry().size(), QSize(100, 30));  // Qt's default, not placed
        b.show();
        QCOMPARE(b.coat()->geometry(), QRect(0, 0, 40, 20));
        QVERIFY(b.coat()->isVisible());
    }
};

QTEST_MAIN(EyeProtectionTest)
#include "tst_eyeprotection.moc"
