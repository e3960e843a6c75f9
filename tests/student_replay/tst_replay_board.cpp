// The replay board under a real GL scene: layer sizes, records that are not
// drawn, one QML item per shape kind, a redrawn id replacing the earlier
// item, eraser strokes, undo/redo on empty lists, Ctrl+Z/Ctrl+Y.

#include "GraphicsData.h"
#include "MainQuickWidget.h"
#include "ReplayPenItem.h"
#include "Utils.h"
#include "VideoImageItem.h"
#include "VideoQuickWidget.h"
#include "Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace replay;

namespace {
GraphicsData shape(int id, qint16 type, QVector<QPointF> pts, qint16 action = 4)
{
    GraphicsData d;
    d.actionType = action;
    d.graphicId = id;
    d.graphicsType = type;
    d.srcWidth = 960;
    d.srcHeight = 720;
    d.penWidth = 3;
    d.color = 0x12ab34;
    d.points = pts;
    return d;
}
// deleteLater runs only from an event loop of its own level.
bool deletedSoon(const QPointer<QObject> &o)
{
    return zortest::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return o.isNull();
    }, 2000);
}
}  // namespace

class ReplayBoardTest : public QObject {
    Q_OBJECT
    MainQuickWidget *m_board = nullptr;

    // A loaded board of 960 x 720 (points keep their values).
    void makeBoard(QSize size = QSize(960, 720))
    {
        delete m_board;
        m_board = new MainQuickWidget;
        m_board->resize(size);
        m_board->loadBoard();
        m_board->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_board));
        QVERIFY(zortest::waitUntil([&] { return m_board->status() == QQuickWidget::Ready; }, 5000));
        m_board->onQmlLoadCompleted();
        QVERIFY(m_board->helper());
        QVERIFY(m_board->imageItem());
    }

private slots:
    void initTestCase() { registerQmlTypes(); }
    void cleanup()
    {
        delete m_board;
        m_board = nullptr;
    }

    void layersFollowSourceSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("layer");
        QTest::newRow("4:3 page") << QSize(960, 720) << QSize(1200, 900);
        QTest::newRow("double height") << QSize(960, 1440) << QSize(1200, 1800);
    }
    void layersFollowSourceSize()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, layer);
        makeBoard(QSize(1200, 900));
        m_board->setSourceSize(source);
        QCOMPARE(m_board->ownLayer()->size(), layer);
        QCOMPARE(m_board->otherLayer()->size(), layer);
        QCOMPARE(Utils::fitScale(), 1.25f);
    }

    void eachShapeKindCreatesItsItem_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<QString>("prop");
        QTest::addColumn<QVariant>("value");
        const QVector<QPointF> two{{100, 100}, {300, 200}};
        QTest::newRow("line") << 3 << two << "m_pt2" << QVariant(QPointF(300, 200));
        QTest::newRow("dashed line") << 12 << two << "m_pt1" << QVariant(QPointF(100, 100));
        QTest::newRow("arrow: tip first") << 4 << two << "m_pt1" << QVariant(QPointF(300, 200));
        QTest::newRow("triangle") << 6 << QVector<QPointF>{{10, 10}, {50, 80}, {90, 10}} << "m_pt3"
                                  << QVariant(QPointF(90, 10));
        QTest::newRow("rectangle: corners ordered") << 7 << QVector<QPointF>{{300, 200}, {100, 50}} << "m_pt1"
                                                    << QVariant(QPointF(100, 50));
        QTest::newRow("ellipse corner") << 8 << QVector<QPointF>{{200, 200}, {260, 150}} << "m_pt2"
                                        << QVariant(QPointF(140, 150));
        QTest::newRow("text") << 11 << two << "m_commtext" << QVariant(QStringLiteral("<b>hi</b>"));
    }
    void eachShapeKindCreatesItsItem()
    {
        QFETCH(int, type);
        QFETCH(QVector<QPointF>, points);
        QFETCH(QString, prop);
        QFETCH(QVariant, value);
        makeBoard();
        GraphicsData d = shape(7, qint16(type), points);
        d.text = "<b>hi</b>";
        d.fontSize = 20;
        m_board->onExternalGraphicData(1, d, true);
        QObject *item = m_board->helper()->item(7);
        QVERIFY2(item, "no item was made");
        QCOMPARE(item->property("m_color").value<QColor>(), QColor("#12ab34"));
        QCOMPARE(item->property("m_pwidth").toInt(), 3);
        const QVariant got = item->property(prop.toLatin1());
        if (value.type() == QVariant::String)
            QCOMPARE(got.toString(), value.toString());
        else
            QCOMPARE(got.toPointF(), value.toPointF());
    }

    void tooFewPointsOrNoSourceSizeDrawNothing()
    {
        makeBoard();
        m_board->onExternalGraphicData(1, shape(1, 3, {{1, 1}}), true);
        m_board->onExternalGraphicData(1, shape(2, 6, {{1, 1}, {2, 2}}), true);
        GraphicsData noSize = shape(3, 7, {{1, 1}, {9, 9}});
        noSize.srcWidth = 0;
        QTest::ignoreMessage(QtWarningMsg, "MainQuickWidget::recalculatePoint data is err");
        m_board->onExternalGraphicData(1, noSize, true);
        QCOMPARE(m_board->helper()->itemCount(), 0);
    }

    void redrawnIdReplacesTheEarlierItem()
    {
        makeBoard();
        m_board->onExternalGraphicData(1, shape(5, 7, {{10, 10}, {50, 50}}), true);
        QPointer<QObject> first = m_board->helper()->item(5);
        m_board->onExternalGraphicData(1, shape(5, 7, {{20, 20}, {80, 80}}), true);
        QPointer<QObject> second = m_board->helper()->item(5);
        QVERIFY(second && second != first);
        QVERIFY(deletedSoon(first));
        GraphicsData del = shape(5, 7, {}, 5);
        del.idList = {5};
        m_board->onExternalGraphicData(1, del, true);
        QVERIFY(deletedSoon(second));
        QCOMPARE(m_board->helper()->itemCount(), 0);
    }

    void updateOfUnknownIdCreatesIt()
    {
        makeBoard();
        m_board->onExternalGraphicData(1, shape(9, 3, {{0, 0}, {40, 40}}, 3), true);
        QVERIFY(m_board->helper()->item(9));
        m_board->onExternalGraphicData(1, shape(9, 3, {{0, 0}, {60, 70}}, 3), true);
        QCOMPARE(m_board->helper()->item(9)->property("m_pt2").toPointF(), QPointF(60, 70));
    }

    void eraserClearsPixels()
    {
        makeBoard();
        GraphicsData pen = shape(20, 1, {{100, 100}, {200, 100}, {300, 100}}, 3);
        pen.phase = 2;
        pen.penWidth = 6;
        m_board->onExternalGraphicData(0, pen, true);
        const QImage &canvas = m_board->ownLayer()->canvas();
        QVERIFY(qAlpha(canvas.pixel(150, 100)) > 0);
        GraphicsData eraser = shape(21, 2, {{140, 100}, {160, 100}}, 3);
        eraser.phase = 2;
        eraser.penWidth = 2;
        m_board->onExternalGraphicData(0, eraser, true);
        QCOMPARE(qAlpha(m_board->ownLayer()->canvas().pixel(150, 100)), 0);
        QVERIFY(qAlpha(m_board->ownLayer()->canvas().pixel(280, 100)) > 0);
    }

    void undoRedoOnEmptyListsChangeNothing()
    {
        makeBoard();
        GraphicsData undo = shape(30, 1, {}, 2);
        GraphicsData redo = shape(31, 1, {}, 1);
        m_board->onExternalGraphicData(0, undo, true);
        m_board->onExternalGraphicData(0, redo, true);
        QVERIFY(m_board->ownLayer()->strokes().isEmpty());
        QVERIFY(m_board->ownLayer()->redoStrokes().isEmpty());
    }

    void ctrlZAndCtrlYAreConsumed()
    {
        makeBoard();
        for (int key : {Qt::Key_Z, Qt::Key_Y}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
            QVERIFY(m_board->eventFilter(m_board, &press));
        }
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
        QVERIFY(!m_board->eventFilter(m_board, &plain));
    }

    // The head view's scene finds its background picture in this program's
    // own resources, and a scene may report its picture item itself.
    void headViewSceneAndItsItem()
    {
        VideoQuickWidget view(nullptr, QUrl(QStringLiteral("qrc:/qml/HeadVideoPage.qml")));
        view.resize(320, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(zortest::waitUntil([&] { return view.videoItem() != nullptr; }));
        QQuickItem *background = nullptr;
        for (QQuickItem *child : view.rootObject()->childItems())
            if (child->property("source").toUrl() == QUrl("qrc:/media/teacherCloseCamera.png"))
                background = child;
        QVERIFY(background);
        QVERIFY(zortest::waitUntil([&] { return background->property("status").toInt() != 2; }));  // not Loading
        QCOMPARE(background->property("status").toInt(), 1);  // Image.Ready, not Image.Error
        QVERIFY(background->property("sourceSize").toSize().width() > 0);

        VideoQuickWidget other(nullptr, QUrl(QStringLiteral("qrc:/qml/HeadVideoPage.qml")));
        QVERIFY(!other.videoItem());
        QVariant notPicture = QVariant::fromValue<QQuickItem *>(background);
        other.onItemCompleted(&notPicture);
        QVERIFY(!other.videoItem());
        QVariant picture = QVariant::fromValue<QQuickItem *>(view.videoItem());
        other.onItemCompleted(&picture);
        QCOMPARE(other.videoItem(), view.videoItem());
        other.onItemCompleted(nullptr);
        QCOMPARE(other.videoItem(), view.videoItem());
    }

    void helperSizeWithoutReplayWindow()
    {
        MainHelper helper;
        QCOMPARE(helper.getWidth(), 960);
        QCOMPARE(helper.getHeight(), 720);
    }
};

QTEST_MAIN(ReplayBoardTest)
#include "tst_replay_board.moc"
