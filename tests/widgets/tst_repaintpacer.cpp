// The window repaint pacer: costly repaints are spaced by what they cost,
// cheap ones are not held, nothing is lost.

#include "RepaintPacer.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

#include <ctime>

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// A window whose paint burns a set amount of CPU, as a software-GL
// composition does.
class CountingWindow : public QWidget {
public:
    QList<qint64> paintedAt;  // ms since clock start
    int lastValue = -1;      // the value the last paint showed
    int value = 0;
    double burnMs = 0;
    QElapsedTimer clock;

    bool showAndWait()
    {
        resize(200, 100);
        show();
        return QTest::qWaitForWindowExposed(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        const double start = cpuMs();
        while (cpuMs() - start < burnMs) {
        }
        paintedAt << clock.elapsed();
        lastValue = value;
    }
};

// Asks for a repaint every `everyMs` for `forMs`; returns the last value asked for.
int keepChanging(CountingWindow &w, int everyMs, int forMs)
{
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < forMs) {
        ++w.value;
        w.update((w.value % 10) * 20, 0, 10, 10);
        QTest::qWait(everyMs);
    }
    return w.value;
}

}  // namespace

class RepaintPacerTest : public QObject
{
    Q_OBJECT

private slots:
    void costlyRepaintsAreSpacedByTheirCost()
    {
        CountingWindow w;
        QVERIFY(w.showAndWait());
        auto *pacer = new RepaintPacer(&w, 2.0, 1000);
        w.burnMs = 20;
        QTest::qWait(100);
        w.paintedAt.clear();
        w.clock.start();

        const int last = keepChanging(w, 5, 1000);
        // About 40 ms apart (twice 20 ms of CPU), not one per change...
        QVERIFY2(pacer->gapMs() >= 35 && pacer->gapMs() <= 60, qPrintable(QString::number(pacer->gapMs())));
        QVERIFY(pacer->heldCount() > 0);
        for (int i = 2; i < w.paintedAt.size(); ++i)
            QVERIFY2(w.paintedAt.at(i) - w.paintedAt.at(i - 1) >= 30,
                     qPrintable(QStringLiteral("paints %1 ms apart").arg(w.paintedAt.at(i) - w.paintedAt.at(i - 1))));
        // ... and the last change is shown within one gap of it.
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, last, 200);
    }

    void gapNeverLongerThanItsBound()
    {
        CountingWindow w;
        QVERIFY(w.showAndWait());
        auto *pacer = new RepaintPacer(&w, 100.0, 80);
        w.burnMs = 10;
        const int last = keepChanging(w, 5, 400);
        QCOMPARE(pacer->gapMs(), 80);
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, last, 200);
    }

    void cheapRepaintsAreNotHeld()
    {
        CountingWindow w;
        QVERIFY(w.showAndWait());
        RepaintPacer pacer(&w, 2.0, 1000);
        QTest::qWait(50);
        for (int i = 1; i <= 20; ++i) {
            w.value = i;
            w.update();
            QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, i, 100);
            QTest::qWait(20);
        }
        QVERIFY2(pacer.gapMs() <= 5, qPrintable(QString::number(pacer.gapMs())));
        // Even repaint() goes through the pacer, and is made.
        w.value = 99;
        w.repaint();
        QTRY_COMPARE_WITH_TIMEOUT(w.lastValue, 99, 100);
    }
};

QTEST_MAIN(RepaintPacerTest)
#include "tst_repaintpacer.moc"
