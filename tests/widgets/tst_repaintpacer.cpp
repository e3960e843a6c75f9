// The window repaint pacer: at most one repaint per gap, nothing lost, the
// first change after a quiet spell shown at once.

#include "RepaintPacer.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

namespace {

class CountingWindow : public QWidget {
public:
    QList<qint64> paintedAt;  // ms since clock start
    int lastValue = -1;      // the value the last paint showed
    int value = 0;
    QElapsedTimer clock;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        paintedAt << clock.elapsed();
        lastValue = value;
    }
};

}  // namespace

class RepaintPacerTest : public QObject
{
    Q_OBJECT

private slots:
    void busyChangesShareRepaints()
    {
        CountingWindow w;
        w.resize(200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pacer = new RepaintPacer(&w, 100);
        QTest::qWait(150);
        w.paintedAt.clear();
        w.clock.start();

        // Quiet before: the first change is painted without waiting.
        w.value = 1;
        w.update(0, 0, 10, 10);
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, 1, 50);

        // A change every 10 ms for a second: about ten repaints, not a hundred.
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < 1000) {
            ++w.value;
            w.update((w.value % 10) * 20, 0, 10, 10);
            QTest::qWait(10);
        }
        // The last change is shown within one gap of it.
        const int last = w.value;
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, last, 150);
        QVERIFY2(w.paintedAt.size() <= 14, qPrintable(QString::number(w.paintedAt.size())));
        QVERIFY2(w.paintedAt.size() >= 6, qPrintable(QString::number(w.paintedAt.size())));
        QVERIFY(pacer->heldCount() > 0);
        for (int i = 2; i < w.paintedAt.size(); ++i)
            QVERIFY2(w.paintedAt.at(i) - w.paintedAt.at(i - 1) >= 90,
                     qPrintable(QStringLiteral("paints %1 ms apart").arg(w.paintedAt.at(i) - w.paintedAt.at(i - 1))));
    }

    void immediateRepaintWaitsForTheGapOnlyAndOtherWindowsAreFree()
    {
        CountingWindow w;
        w.resize(200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        RepaintPacer pacer(&w, 300);
        QTest::qWait(350);
        w.value = 7;
        w.update();
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, 7, 100);
        // Even repaint() shares the gap (it asks in the same way), and is
        // made at its end.
        w.value = 8;
        w.repaint();
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, 8, 400);
        // Another window is not paced by this one's pacer.
        CountingWindow other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        for (int i = 1; i <= 3; ++i) {
            other.value = i;
            other.update();
            QTRY_COMPARE_WITH_TIMEOUT(other.lastValue, i, 100);
        }
    }
};

QTEST_MAIN(RepaintPacerTest)
#include "tst_repaintpacer.moc"
