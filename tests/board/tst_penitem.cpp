// The stroke layer on its own, painting into its image offscreen: scaling of
// received records, stroke opening and closing, laser positions, undo and
// redo with the per-page redo map, the eraser, sending, and the curve and
// pixmap helpers.

#include "BoardFixtures.h"
#include "GraphicsDataStorage.h"
#include "HeapInUse.h"
#include "PenItem.h"
#include "SmoothCurve.h"

#include <QSignalSpy>
#include <QtTest>

using namespace boardtest;

class TestPenItem : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_item = new PenItem;
        m_item->resize(1920, 1440);
        m_item->show();
        m_item->setCoursewareId("cw");
        m_item->setPageId("1");
    }
    void cleanup() { delete m_item; }

    void receivedStrokeIsScaledToTheLayer()
    {
        m_item->onExternalGraphicData(1, strokeRecord(1, {{470, 350}, {480, 360}}), false);
        QCOMPARE(m_item->lines().size(), 1);
        QCOMPARE(m_item->lines().first().points.last(), QPointF(960, 720));
        QVERIFY2(m_item->lines().first().finished, "a record with phase 2 ends the stroke");
        const QImage &c = m_item->canvas();
        QCOMPARE(c.pixelColor(960, 720), QColor(255, 0, 0));
        QCOMPARE(c.pixelColor(950, 710), QColor(255, 0, 0));
        QCOMPARE(alphaAt(c, 980, 700), 0);

        GraphicsData text = penRecord(2, StrokePhase::End, {{10, 10}});
        text.fontSize = 24;
        QVERIFY(m_item->recalculatePoint(text));
        QCOMPARE(int(text.fontSize), 48);
        QCOMPARE(text.srcWidth, 1920);
        QCOMPARE(text.srcHeight, 1440);
        QCOMPARE(int(text.penWidth), 4);  // widths are not scaled
    }

    void recordWithoutSourceSizeIsDropped()
    {
        QSignalSpy pointer(m_item, &PenItem::otherRolePoint);
        GraphicsData d = strokeRecord(1, {{10, 10}, {20, 20}});
        d.srcHeight = 0;
        m_item->onExternalGraphicData(1, d, false);
        QVERIFY(m_item->lines().isEmpty());
        QCOMPARE(pointer.count(), 0);
        QVERIFY(!anyInk(m_item->canvas()));
    }

    void strokeInPiecesAndNewIdWithoutStart()
    {
        // Start, move and end pieces of one id make one stroke.
        m_item->onExternalGraphicData(1, penRecord(1, StrokePhase::Start, {{10, 10}}), false);
        m_item->onExternalGraphicData(1, penRecord(1, StrokePhase::Move, {{20, 10}, {30, 10}}), false);
        QCOMPARE(m_item->lines().size(), 1);
        QVERIFY(!m_item->lines().first().finished);
        m_item->onExternalGraphicData(1, penRecord(1, StrokePhase::End, {{40, 10}}), false);
        QCOMPARE(m_item->lines().size(), 1);
        QCOMPARE(m_item->lines().first().points.size(), 4);
        QVERIFY(m_item->lines().first().finished);

        // A move piece of a new id opens a new stroke at its first point:
        // nothing joins the old end (80, 20) to the new start (80, 200).
        m_item->onExternalGraphicData(1, penRecord(2, StrokePhase::Move, {{40, 100}, {40, 150}}), false);
        QCOMPARE(m_item->lines().size(), 2);
        QCOMPARE(m_item->lines().last().points.first(), QPointF(80, 200));
        QCOMPARE(m_item->canvas().pixelColor(80, 250), QColor(255, 0, 0));
        QCOMPARE(alphaAt(m_item->canvas(), 80, 100), 0);
    }

    void laserMovesThePointerOnly()
    {
        QSignalSpy laser(m_item, &PenItem::otherLaserPoint);
        QSignalSpy pen(m_item, &PenItem::otherRolePoint);
        m_item->onExternalGraphicData(1, laserRecord({{100, 100}, {200, 150}}, StrokePhase::Start), false);
        m_item->onExternalGraphicData(1, laserRecord({{300, 300}}, StrokePhase::End), false);
        QCOMPARE(laser.count(), 2);
        QCOMPARE(laser.last().first().toPointF(), QPointF(600, 600));
        QCOMPARE(pen.count(), 0);
        QVERIFY(m_item->lines().isEmpty());
        QVERIFY(!anyInk(m_item->canvas()));

        // Between the pieces of a stroke a laser position neither joins the
        // stroke nor ends it, and undo has only the stroke to take off.
        m_item->onExternalGraphicData(1, penRecord(3, StrokePhase::Start, {{10, 10}}), false);
        m_item->onExternalGraphicData(1, laserRecord({{400, 400}}), false);
        m_item->onExternalGraphicData(1, penRecord(3, StrokePhase::End, {{20, 10}}), false);
        QCOMPARE(m_item->lines().size(), 1);
        QCOMPARE(m_item->lines().first().points, (QVector<QPointF>{{20, 20}, {40, 20}}));
        QCOMPARE(alphaAt(m_item->canvas(), 500, 500), 0);
        m_item->onExternalGraphicData(1, penRecord(4, StrokePhase::End, {}, "cw", "1", GraphicsAction::PenUndo),
                                      false);
        QVERIFY(m_item->lines().isEmpty());
        QVERIFY(!anyInk(m_item->canvas()));
    }

    void pointerSignals_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<int>("penSignals");
        QTest::addColumn<int>("laserSignals");
        QTest::newRow("live pen") << int(GraphicsAction::Draw) << false << 1 << 0;
        QTest::newRow("replayed pen") << int(GraphicsAction::Draw) << true << 0 << 0;
        QTest::newRow("live laser") << int(GraphicsAction::Laser) << false << 0 << 1;
        QTest::newRow("replayed laser") << int(GraphicsAction::Laser) << true << 0 << 0;
    }
    void pointerSignals()
    {
        QFETCH(int, action);
        QFETCH(bool, replay);
        QSignalSpy pen(m_item, &PenItem::otherRolePoint);
        QSignalSpy laser(m_item, &PenItem::otherLaserPoint);
        GraphicsData d = strokeRecord(5, {{10, 10}, {30, 20}});
        d.actionType = qint16(action);
        m_item->onExternalGraphicData(1, d, replay);
        QTEST(int(pen.count()), "penSignals");
        QTEST(int(laser.count()), "laserSignals");
        if (pen.count())
            QCOMPARE(pen.first().first().toPointF(), QPointF(60, 40));
        // A replayed pen record still draws.
        QCOMPARE(m_item->lines().size(), action == GraphicsAction::Draw ? 1 : 0);
    }

    void nothingIsSentWhileARecordIsApplied()
    {
        RecordingCodec codec;
        m_item->setGraphicsInterface(&codec);
        m_item->onExternalGraphicData(0, strokeRecord(1, {{10, 10}, {20, 20}}), false);
        m_item->onExternalGraphicData(0, penRecord(1, 0, {}, "cw", "1", GraphicsAction::PenUndo), false);
        QVERIFY2(codec.sent.isEmpty(), "a received record made the layer send");
        QVERIFY(m_item->sendEnabled());

        // Afterwards the layer's own strokes go out again, phase by phase.
        m_item->onHandWriteData(StrokePhase::Start, {5, 5});
        m_item->onHandWriteData(StrokePhase::Move, {15, 5});
        m_item->onHandWriteData(StrokePhase::End, {25, 5});
        QCOMPARE(codec.sent.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(codec.sent[i].phase), i);
            QCOMPARE(int(codec.sent[i].actionType), int(GraphicsAction::Draw));
            QCOMPARE(codec.sent[i].graphicId, codec.sent[0].graphicId);
            QCOMPARE(codec.sent[i].srcWidth, 1920);
            QCOMPARE(codec.sent[i].coursewareId, QByteArray("cw"));
        }
        QVERIFY2(codec.sent[0].graphicId > 1, "own stroke ids continue above the received ones");
    }

    void undoRedoAndThePerPageRedoMap()
    {
        RecordingCodec codec;
        m_item->setGraphicsInterface(&codec);
        drawOwnStroke({100, 100}, {200, 100});
        QCOMPARE(m_item->canvas().pixelColor(150, 100), QColor(Qt::black));

        m_item->undo();
        QVERIFY(m_item->lines().isEmpty());
        QCOMPARE(m_item->redoLines().size(), 1);
        QCOMPARE(alphaAt(m_item->canvas(), 150, 100), 0);
        QCOMPARE(int(codec.sent.last().actionType), int(GraphicsAction::PenUndo));

        // The undone stroke is kept for this page while another is shown.
        m_item->setPageId("2");
        m_item->clearAll();
        QCOMPARE(m_item->restoreRedoLines("cw", "2"), 0);
        QCOMPARE(m_item->restoreRedoLines("cw", "1"), 1);
        m_item->setPageId("1");

        m_item->redo();
        QCOMPARE(m_item->lines().size(), 1);
        QVERIFY(m_item->redoLines().isEmpty());
        QCOMPARE(m_item->canvas().pixelColor(150, 100), QColor(Qt::black));
        QCOMPARE(int(codec.sent.last().actionType), int(GraphicsAction::PenRedo));

        // A press on the page empties the page's entry and the store's redo history.
        m_item->undo();
        QCOMPARE(m_item->restoreRedoLines("cw", "1"), 1);
        QSignalSpy redoChange(GraphicsDataStorage::instance(), &GraphicsDataStorage::redoChange);
        m_item->show();
        QTest::mousePress(m_item, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseRelease(m_item, Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(m_item->redoLines().isEmpty());
        QCOMPARE(m_item->restoreRedoLines("cw", "1"), 0);
        QCOMPARE(redoChange.count(), 1);
        QCOMPARE(redoChange.first().first().toInt(), 0);
    }

    void undoAndRedoOnEmptyListsDoNothing()
    {
        RecordingCodec codec;
        m_item->setGraphicsInterface(&codec);
        m_item->undo();
        m_item->redo();
        QVERIFY(codec.sent.isEmpty());
        QVERIFY(m_item->lines().isEmpty());
    }

    void eraserWidthCursorAndStroke()
    {
        m_item->setEraserWidth(4);
        QCOMPARE(m_item->eraserWidth(), 5);
        QCOMPARE(m_item->eraserCursor().pixmap().size(), QSize(50, 50));
        QCOMPARE(m_item->eraserCursor().hotSpot(), QPoint(25, 25));

        // A wide pen band, then an eraser segment across it: 50 pixels are cleared.
        m_item->onExternalGraphicData(1, [] {
            GraphicsData d = strokeRecord(1, {{0, 100}, {200, 100}});
            d.penWidth = 60;
            return d;
        }(), false);
        QCOMPARE(alphaAt(m_item->canvas(), 100, 200), 255);
        m_item->setPenMode(false);
        m_item->show();
        QTest::mousePress(m_item, Qt::LeftButton, {}, QPoint(100, 150));
        QTest::mouseMove(m_item, QPoint(100, 250));
        QTest::mouseRelease(m_item, Qt::LeftButton, {}, QPoint(100, 250));
        QCOMPARE(alphaAt(m_item->canvas(), 100, 200), 0);
        QCOMPARE(alphaAt(m_item->canvas(), 80, 200), 0);
        QCOMPARE(alphaAt(m_item->canvas(), 120, 200), 0);
        QCOMPARE(alphaAt(m_item->canvas(), 70, 200), 255);
        QCOMPARE(alphaAt(m_item->canvas(), 130, 200), 255);
    }

    void clearRecordLeavesTheCanvas()
    {
        m_item->onExternalGraphicData(1, strokeRecord(1, {{10, 10}, {20, 20}}), false);
        m_item->onExternalGraphicData(1, penRecord(2, 2, {}, "cw", "1", GraphicsAction::Clear), false);
        QCOMPARE(m_item->lines().size(), 1);
        m_item->clearScreen(false);
        QVERIFY(m_item->lines().isEmpty());
        QVERIFY(!anyInk(m_item->canvas()));
    }

    void wipedStrokesGiveTheirMemoryBack()
    {
        // The teacher's strokes, wiped page after page as a long lesson
        // goes: what a wipe takes off the layer is freed.
        int id = 0;
        auto round = [&] {
            for (int s = 0; s < 600; ++s) {
                const double x = 20 + s % 800, y = 20 + s % 600;
                ++id;
                m_item->onExternalGraphicData(1, penRecord(id, StrokePhase::Start, {{x, y}}), false);
                m_item->onExternalGraphicData(
                    1, penRecord(id, StrokePhase::Move, {{x + 1, y + 2}, {x + 2, y + 4}, {x + 3, y + 6}, {x + 4, y + 8}}),
                    false);
                m_item->onExternalGraphicData(1, penRecord(id, StrokePhase::End, {{x + 5, y + 10}}), false);
            }
            QCOMPARE(m_item->lines().size(), 600);
            m_item->clearScreen(false);
            QVERIFY(m_item->lines().isEmpty());
        };
        const long grown = zortest::heapKeptByRepeats(round);
        QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 bytes kept after five wiped rounds").arg(grown)));
    }

    void smoothCurveControlPoints()
    {
        const QPainterPath two = smoothCurvePath({{0, 0}, {3, 3}});
        QCOMPARE(two.elementCount(), 4);
        QCOMPARE(QPointF(two.elementAt(1)), QPointF(1, 1));
        QCOMPARE(QPointF(two.elementAt(2)), QPointF(2, 2));
        QCOMPARE(QPointF(two.elementAt(3)), QPointF(3, 3));
        QVERIFY(smoothCurvePath({{1, 1}}).isEmpty());

        // Three knots: the spline passes through the middle knot with a
        // continuous tangent.
        QVector<QPointF> first, second;
        curveControlPoints({{0, 0}, {1, 1}, {2, 0}}, first, second);
        QCOMPARE(first.size(), 2);
        const QPointF in = QPointF(1, 1) - second[0];
        const QPointF out = first[1] - QPointF(1, 1);
        QVERIFY(qFuzzyCompare(in.x(), out.x()) && qFuzzyCompare(in.y() + 1, out.y() + 1));
    }

    void tintScalesAlpha()
    {
        QImage red(4, 4, QImage::Format_ARGB32);
        red.fill(QColor(255, 0, 0, 255));
        red.setPixelColor(0, 0, QColor(255, 0, 0, 0));
        const QImage tinted = tintPixmap(QPixmap::fromImage(red), 128).toImage();
        QCOMPARE(tinted.size(), QSize(4, 4));
        QVERIFY(qAbs(qAlpha(tinted.pixel(2, 2)) - 128) <= 1);
        QCOMPARE(qAlpha(tinted.pixel(0, 0)), 0);
        QCOMPARE(tinted.pixelColor(2, 2).red(), 255);
    }

private:
    void drawOwnStroke(QPointF from, QPointF to)
    {
        m_item->setPenWidth(6);
        m_item->setPenColor(Qt::black);
        m_item->onHandWriteData(StrokePhase::Start, from);
        m_item->onHandWriteData(StrokePhase::Move, (from + to) / 2);
        m_item->onHandWriteData(StrokePhase::End, to);
    }

    PenItem *m_item = nullptr;
};

QTEST_MAIN(TestPenItem)
#include "tst_penitem.moc"
