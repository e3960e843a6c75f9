// Picture buttons: which picture each state draws, the colour swatches, the
// switch's stepped toggle, and the tool items.

#include "PixmapButton.h"
#include "StyledToolItem.h"
#include "WidgetTestUtil.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTimeLine>
#include <QtTest>

namespace {
const QColor kNormal(10, 200, 10);
const QColor kHover(200, 10, 10);
const QColor kPressed(10, 10, 200);
const QColor kDisabled(120, 120, 120);
const QColor kSelected(230, 200, 20);

template <typename Button>
void giveAllPictures(Button &b)
{
    b.setNormalPixmap(wt::solid(20, 20, kNormal));
    b.setSelectedPixmap(wt::solid(20, 20, kSelected));
    b.setDisabledPixmap(wt::solid(20, 20, kDisabled));
}

QColor drawn(QWidget &w)
{
    return wt::pixelOf(&w, QPoint(10, 10));
}
}  // namespace

class ButtonsTest : public QObject
{
    Q_OBJECT

private slots:
    void pixmapButtonStates_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("at rest") << "" << kNormal;
        QTest::newRow("hover") << "enter" << kHover;
        QTest::newRow("hover then leave") << "enter leave" << kNormal;
        QTest::newRow("pressed") << "press" << kPressed;
        QTest::newRow("released over the button") << "enter press release" << kNormal;
        QTest::newRow("disabled") << "disable" << kDisabled;
        QTest::newRow("disabled then enabled") << "disable enable" << kNormal;
        QTest::newRow("selected") << "select" << kSelected;
        QTest::newRow("selected wins over hover") << "enter select" << kSelected;
        QTest::newRow("selected and disabled") << "select disable" << kDisabled;
    }

    void pixmapButtonStates()
    {
        QFETCH(QString, steps);
        QFETCH(QColor, expected);
        PixmapButton b;
        giveAllPictures(b);
        b.setHoverPixmap(wt::solid(20, 20, kHover));
        b.setPressedPixmap(wt::solid(20, 20, kPressed));
        QCOMPARE(b.size(), QSize(20, 20));
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step == "enter") {
                QEvent e(QEvent::Enter);
                QApplication::sendEvent(&b, &e);
            } else if (step == "leave") {
                QEvent e(QEvent::Leave);
                QApplication::sendEvent(&b, &e);
            } else if (step == "press") {
                wt::sendMouse(&b, QEvent::MouseButtonPress, QPoint(5, 5));
            } else if (step == "release") {
                wt::sendMouse(&b, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
            } else if (step == "disable") {
                b.setButtonEnabled(false);
            } else if (step == "enable") {
                b.setButtonEnabled(true);
            } else if (step == "select") {
                b.setSelected(true);
            }
        }
        QCOMPARE(drawn(b), expected);
    }

    void binaryButtonKeepsSelectedWhenDisabled()
    {
        QBinaryButton b;
        giveAllPictures(b);
        b.setSelected(true);
        b.setEnabled(false);
        QCOMPARE(drawn(b), kSelected);
        b.setSelected(false);
        QCOMPARE(drawn(b), kDisabled);
    }

    void onlyNormalPictureDrawsNothingOnHover()
    {
        PixmapButton b;
        b.setNormalPixmap(wt::solid(20, 20, kNormal));
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(&b, &e);
        QVERIFY(drawn(b) != kNormal);
    }

    void autoPixmapFadesTheOtherStates()
    {
        PixmapButton b;
        b.setAutoPixmap(wt::solid(16, 12, kNormal));
        QCOMPARE(b.size(), QSize(16, 12));
        QCOMPARE(b.pictures().normal.toImage().pixelColor(3, 3), kNormal);
        for (const QPixmap &faded : {b.pictures().hover, b.pictures().pressed, b.pictures().disabled}) {
            const QColor c = faded.toImage().pixelColor(3, 3);
            QVERIFY2(wt::near(c, QColor(kNormal.red(), kNormal.green(), kNormal.blue(), 200)),
                     qPrintable(c.name(QColor::HexArgb)));
        }
        // A null picture leaves the button as it was.
        b.setAutoPixmap(QPixmap());
        QCOMPARE(b.size(), QSize(16, 12));
        QVERIFY(!b.pictures().normal.isNull());
    }

    void selectingTwiceRepaintsOnce()
    {
        PixmapButton b;
        const int before = b.repaintRequests();
        b.setSelected(true);
        b.setSelected(true);
        QCOMPARE(b.repaintRequests(), before + 1);
        QVERIFY(b.isSelected());
    }

    void textUsesStateColours()
    {
        PixmapButton b;
        b.setNormalPixmap(wt::solid(80, 30, Qt::black));
        b.setPressTextColor(QColor(255, 0, 0));
        b.setText(QStringLiteral("███"));
        wt::sendMouse(&b, QEvent::MouseButtonPress, QPoint(5, 5));
        b.setPressedPixmap(wt::solid(80, 30, Qt::black));
        wt::sendMouse(&b, QEvent::MouseButtonPress, QPoint(5, 5));
        const QImage img = b.grab().toImage();
        bool sawRed = false;
        for (int x = 0; x < 80 && !sawRed; ++x)
            sawRed = img.pixelColor(x, 15).red() > 200 && img.pixelColor(x, 15).green() < 60;
        QVERIFY2(sawRed, "pressed text is drawn in the press colour");
    }

    void colourSwatches()
    {
        PixmapButton b;
        const QColor colour(30, 144, 255);
        PixmapButton::setColorPixmap(&b, colour, 20, 20);
        PixmapButton::setColorPixmap(nullptr, colour, 20, 20);  // no button: nothing
        QCOMPARE(b.size(), QSize(30, 30));
        const QImage normal = b.pictures().normal.toImage();
        QCOMPARE(normal.pixelColor(5, 5), colour);
        QCOMPARE(normal.pixelColor(24, 24), colour);
        QCOMPARE(normal.pixelColor(4, 4).alpha(), 0);
        QCOMPARE(normal.pixelColor(25, 25).alpha(), 0);
        QCOMPARE(b.pictures().pressed.toImage(), normal);
        QVERIFY(wt::near(b.pictures().disabled.toImage().pixelColor(10, 10),
                         QColor(colour.red(), colour.green(), colour.blue(), 38)));
        const QImage hover = b.pictures().hover.toImage();
        QCOMPARE(hover.pixelColor(2, 2), QColor(46, 46, 46));
        QCOMPARE(hover.pixelColor(15, 15), colour);
        const QImage selected = b.pictures().selected.toImage();
        QCOMPARE(selected.pixelColor(2, 2), QColor(36, 36, 36));
        QCOMPARE(selected.pixelColor(15, 15), colour);
    }

    void switchTogglesAtOnceAndChangesPictureAfterSteps()
    {
        QSwitchButton s;
        s.resize(38, 22);
        QCOMPARE(s.sizeHint(), QSize(38, 22));
        QCOMPARE(s.minimumSizeHint(), QSize(38, 22));
        QCOMPARE(s.knobX(), 8.0);
        const QImage off = QPixmap(":/setting/switch_on_hover.png").toImage();
        const QImage on = QPixmap(":/setting/switch_on_normal.png").toImage();
        QVERIFY(!off.isNull() && !on.isNull());
        QCOMPARE(s.pictures().current.toImage(), off);

        QSignalSpy spy(&s, &QSwitchButton::toggled);
        wt::sendMouse(&s, QEvent::MouseButtonPress, QPoint(5, 5));
        wt::sendMouse(&s, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QVERIFY(s.isStepping());
        QCOMPARE(s.pictures().current.toImage(), off);  // not yet

        // A second click while stepping is ignored.
        wt::sendMouse(&s, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(spy.count(), 1);

        // Seven steps of 2 px take the knob from 8 to 22 (= 38 - 16).
        int steps = 0;
        while (s.isStepping() && steps < 20) {
            s.onTimeout();
            ++steps;
        }
        QCOMPARE(steps, 7);
        QCOMPARE(s.knobX(), 22.0);
        QCOMPARE(s.pictures().current.toImage(), on);
        QVERIFY(s.isToggled());
    }

    void switchIgnoresOtherButtonsAndDisabled()
    {
        QSwitchButton s;
        s.resize(38, 22);
        QSignalSpy spy(&s, &QSwitchButton::toggled);
        QSignalSpy clicked(&s, &QPushButton::clicked);
        wt::sendMouse(&s, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
        s.setEnabled(false);
        wt::sendMouse(&s, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(spy.count(), 0);
        s.setEnabled(true);
        wt::sendMouse(&s, QEvent::MouseButtonPress, QPoint(5, 5));
        wt::sendMouse(&s, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(clicked.count(), 0);  // the push button's own click never runs
    }

    void setToggleSteppsWithoutSignal()
    {
        QSwitchButton s;
        s.resize(38, 22);
        QSignalSpy spy(&s, &QSwitchButton::toggled);
        s.setToggle(true);
        QTRY_VERIFY_WITH_TIMEOUT(!s.isStepping(), 3000);
        QCOMPARE(s.knobX(), 22.0);
        // Already on: one step sets the on picture again and stops.
        s.setToggle(true);
        s.onTimeout();
        QVERIFY(!s.isStepping());
        QCOMPARE(s.pictures().current.toImage(), QPixmap(":/setting/switch_on_normal.png").toImage());
        QCOMPARE(spy.count(), 0);
    }

    void toolItemSplitsItsPicture()
    {
        QPixmap p(40, 16);
        p.fill(Qt::transparent);
        {
            QPainter painter(&p);
            painter.fillRect(0, 0, 20, 16, kNormal);
            painter.fillRect(20, 0, 20, 16, kSelected);
        }
        StyledToolItem item;
        item.setPixmap(p, true);
        QCOMPARE(item.size(), QSize(20, 24));
        QCOMPARE(item.normalPixmap().size(), QSize(20, 16));
        QCOMPARE(item.checkedPixmap().size(), QSize(20, 16));
        // Centred vertically: (24 - 16) / 2 = 4 px down.
        QCOMPARE(wt::pixelOf(&item, QPoint(10, 4)), kNormal);
        QVERIFY(wt::pixelOf(&item, QPoint(10, 3)) != kNormal);
        item.setChecked(true);
        QCOMPARE(wt::pixelOf(&item, QPoint(10, 4)), kSelected);

        StyledToolItem whole;
        whole.setPixmap(p, false);
        QCOMPARE(whole.size(), QSize(40, 24));
    }

    void toolGroupKeepsOneChecked()
    {
        StyledToolItemGroup group;
        StyledToolItem a, b;
        group.addItem(&a);
        group.addItem(&b);
        QObject::connect(&a, &QPushButton::clicked, &group, &StyledToolItemGroup::onItemClicked);
        QObject::connect(&b, &QPushButton::clicked, &group, &StyledToolItemGroup::onItemClicked);
        a.click();
        QVERIFY(a.isChecked() && !b.isChecked());
        b.click();
        QVERIFY(!a.isChecked() && b.isChecked());
        group.onItemClicked();  // no sender: nothing
        QVERIFY(b.isChecked());
    }

    void toolButtonEffects()
    {
        MToolButton b;
        b.resize(40, 40);
        b.setPixmaps(wt::solid(40, 40, kNormal), wt::solid(40, 40, kHover), wt::solid(40, 40, kPressed));
        b.frameChanged(4);  // alpha 4 * 25 = 100
        QCOMPARE(b.icon().pixmap(40, 40).toImage().pixelColor(20, 20).alpha(), 100);

        // Breathing: frame 980 going up gives 98 % of the button's size,
        // the same frame going down 1960 - 980 = 98 % as well; 990 down is 97 %.
        b.setState(1);
        b.pulseFrameChanged(980);
        QCOMPARE(b.icon().availableSizes().value(0), QSize(39, 39));
        b.pulseTimeLine()->setProperty("isUp", false);
        b.pulseFrameChanged(990);
        QCOMPARE(b.icon().availableSizes().value(0), QSize(38, 38));
        b.setState(5);  // unknown state: nothing
        b.pulseFrameChanged(1000);
        QCOMPARE(b.icon().availableSizes().value(0), QSize(38, 38));

        b.pulseFinished();
        QCOMPARE(b.pulseTimeLine()->property("isUp").toBool(), true);
        QCOMPARE(b.pulseTimeLine()->startFrame(), 960);
        QCOMPARE(b.pulseTimeLine()->endFrame(), 1000);
        QCOMPARE(b.pulseTimeLine()->state(), QTimeLine::Running);
        b.pulseTimeLine()->stop();
        b.setStopped(true);
        b.pulseFinished();
        QCOMPARE(b.pulseTimeLine()->state(), QTimeLine::NotRunning);
    }
};

QTEST_MAIN(ButtonsTest)
#include "tst_buttons.moc"
