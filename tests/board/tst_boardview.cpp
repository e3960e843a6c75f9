// The board view on a fixture scene and the page manager around the real
// scene, under Xvfb: scrolling, tool modes, keys, received clears and
// records of other coursewares, page switching with the worker's replay
// requests, replay markers, layout, the pen arrow, and a screenshot of the
// teacher's strokes over the page.

#include "BoardFixtures.h"
#include "DataCenter.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "GraphicsToolManager.h"
#include "GraphicsView.h"
#include "MessagingHooks.h"
#include "PageManagerEx.h"
#include "PagePenArrow.h"

#include <QLabel>
#include "PenItem.h"
#include "PixmapButton.h"
#include "QmlTypeRegistration.h"

#include <QDir>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace boardtest;

namespace {

const QByteArray kStudent = "stu1";
const QByteArray kTeacher = "tea1";

PacketContent teacherPacket(const GraphicsData &d, int msgId)
{
    // The student's codec writes no laser positions: the teacher's carry
    // the drawing payload.
    GraphicsData payload = d;
    if (d.actionType == GraphicsAction::Laser)
        payload.actionType = GraphicsAction::Draw;
    PacketContent p = GraphicsDataPackage::instance()->encodePacketContentImpl(payload);
    p.actionType = d.actionType;
    p.userId = kTeacher;
    p.msgId = msgId;
    return p;
}

PacketContent marker(qint16 action, const QByteArray &course, const QByteArray &page)
{
    PacketContent p;
    p.actionType = action;
    p.coursewareId = course;
    p.pageId = page;
    p.userId = kTeacher;
    return p;
}

// Counts the key presses that get past the view's own filter.
class KeyCountingView : public GraphicsView {
public:
    KeyCountingView() : GraphicsView(nullptr, 0) {}
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        GraphicsView::keyPressEvent(event);
    }
};

}  // namespace

class TestBoardView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QmlTypeRegistration::registerTypes();
        GraphicsDataPackage::instance()->setUserId(kStudent);
        GraphicsDataStorage::instance()->setUserId(QString::fromUtf8(kStudent));
        // The page manager puts own edits into the page store.
        PageManagerEx::instance();
    }

    void init() { DataCenter::instance()->setDrawAuthorized(false); }

    void glSamplesUnderXvfb()
    {
        const int samples = GraphicsView::getGLMaxSamples();
        QVERIFY2(samples > 0 && samples <= 8, qPrintable(QString::number(samples)));
    }

    void picturePlacement_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("placed");
        QTest::newRow("wide, fitted") << QSize(1200, 300) << QRectF(0, 240, 960, 240);
        QTest::newRow("small, centred") << QSize(400, 300) << QRectF(280, 210, 400, 300);
        QTest::newRow("tall, fitted") << QSize(300, 1440) << QRectF(405, 0, 150, 720);
    }
    void picturePlacement()
    {
        QFETCH(QSize, picture);
        QTEST(GraphicsView::imagePlacement(picture, QSize(960, 720)), "placed");
    }

    void contentOffsetScrollsSceneAndLayers()
    {
        auto view = makeView();
        view->setContentOffset(0, -150);
        QCOMPARE(view->rootItem()->property("content_y").toInt(), 150);
        QCOMPARE(view->rootItem()->property("content_x").toInt(), 0);
        QCOMPARE(view->penItem()->y(), -150);
        QCOMPARE(view->otherPenItem()->y(), -150);
    }

    void toolModes()
    {
        // Before the scene has loaded a mode only stops the mouse drawing.
        GraphicsView bare(nullptr, 0);
        QSignalSpy bareSpy(&bare, &GraphicsView::modeChanged);
        bare.setToolMode("EditorPenItem");
        QCOMPARE(bareSpy.count(), 0);
        QVERIFY(bare.penItem()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(bare.toolMode().isEmpty());

        auto view = makeView();
        QSignalSpy spy(view.get(), &GraphicsView::modeChanged);
        view->setToolMode("EditorPenItem");
        view->setToolMode("EditorPenItem");
        QCOMPARE(spy.count(), 1);
        QVERIFY(!view->penItem()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(view->penItem()->penMode());
        QCOMPARE(view->rootItem()->property("graphType").toString(), QString("pen"));

        view->setToolMode("EditorEraserItem");
        QVERIFY(!view->penItem()->penMode());
        QVERIFY(!view->penItem()->testAttribute(Qt::WA_TransparentForMouseEvents));

        const QList<QPair<QString, QString>> modes = {
            {"select", "seleted"}, {"EditorRectItem", "rect"}, {"______  ", "dash"}, {"EditorPolygonItem", "seleted"}};
        for (const auto &m : modes) {
            view->setToolMode(m.first);
            QCOMPARE(view->rootItem()->property("graphType").toString(), m.second);
            QVERIFY2(view->penItem()->testAttribute(Qt::WA_TransparentForMouseEvents), qPrintable(m.first));
        }
        QCOMPARE(spy.count(), 6);
        QCOMPARE(spy.last().first().toString(), QString("EditorPolygonItem"));
    }

    void keysFollowTheDrawingPermission()
    {
        auto view = makeView();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->setFocus();
        drawOwnStroke(*view, {100, 100}, {300, 100});
        QCOMPARE(view->penItem()->lines().size(), 1);

        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->penItem()->lines().size(), 1);
        // Other keys go on to the scene; Delete never does.
        const int before = view->keys;
        QTest::keyClick(view.get(), Qt::Key_A);
        QCOMPARE(view->keys, before + 1);
        QTest::keyClick(view.get(), Qt::Key_Delete);
        QCOMPARE(view->keys, before + 1);

        DataCenter::instance()->setDrawAuthorized(true);
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(view->penItem()->lines().size(), 1);
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->penItem()->lines().size(), 0);
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->penItem()->lines().size(), 1);
    }

    void receivedClearEmptiesLayersAndHistories()
    {
        auto view = makeView();
        drawOwnStroke(*view, {10, 10}, {50, 50});
        view->onExternalGraphicData(1, strokeRecord(7, {{100, 100}, {200, 200}}), false);
        QCOMPARE(view->otherPenItem()->lines().size(), 1);
        QVERIFY(GraphicsDataStorage::instance()->getUndoCount("cw", "1") > 0);

        QSignalSpy sent(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData);
        QSignalSpy undo(GraphicsDataStorage::instance(), &GraphicsDataStorage::undoChange);
        QSignalSpy redo(GraphicsDataStorage::instance(), &GraphicsDataStorage::redoChange);
        GraphicsData clear = penRecord(8, 2, {}, "cw", "1", GraphicsAction::Clear);
        clear.graphicsType = 0;
        view->onExternalGraphicData(1, clear, false);
        QVERIFY(view->penItem()->lines().isEmpty());
        QVERIFY(view->otherPenItem()->lines().isEmpty());
        QVERIFY(!anyInk(view->penItem()->canvas()));
        QVERIFY(!anyInk(view->otherPenItem()->canvas()));
        QVERIFY(undo.contains({0}));
        QVERIFY(redo.contains({0}));
        QCOMPARE(GraphicsDataStorage::instance()->getUndoCount("cw", "1"), 0);
        QCOMPARE(GraphicsDataStorage::instance()->getRedoCount("cw", "1"), 0);
        QCOMPARE(sent.count(), 0);
    }

    void recordsOfAnotherCoursewareAreDropped()
    {
        auto view = makeView();
        view->onExternalGraphicData(1, strokeRecord(1, {{10, 10}, {20, 20}}, "other"), false);
        QVERIFY(view->otherPenItem()->lines().isEmpty());
        // The page is the page manager's filter, not the view's.
        view->onExternalGraphicData(1, strokeRecord(2, {{10, 10}, {20, 20}}, "cw", "9"), false);
        QCOMPARE(view->otherPenItem()->lines().size(), 1);
        // The own role draws on the own layer.
        view->onExternalGraphicData(0, strokeRecord(3, {{10, 10}, {20, 20}}), false);
        QCOMPARE(view->penItem()->lines().size(), 1);
    }

    void boardIsFittedAndCentred()
    {
        Board b;
        QCOMPARE(b.view()->geometry(), QRect(107, 0, 1066, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&b.container));
        b.container.resize(1000, 1000);
        QCOMPARE(b.view()->geometry(), QRect(0, 125, 1000, 750));
    }

    void pageVisitsAskTheWorker()
    {
        Board b;
        QSignalSpy full(&b.manager, &PageManagerEx::reqReplayScribbleData);
        QSignalSpy newer(&b.manager, &PageManagerEx::reqReplayRemoteScribbleData);

        b.manager.setCurCourseware("cw", "1");
        QCOMPARE(full.count(), 1);
        QCOMPARE(full.first(), (QList<QVariant>{0, "live", "cw", "1"}));

        // The teacher draws two strokes and takes one back: one undone stroke.
        auto *store = GraphicsDataStorage::instance();
        store->onRecvOriginData(teacherPacket(strokeRecord(11, {{10, 10}, {90, 90}}), 6));
        store->onRecvOriginData(teacherPacket(strokeRecord(12, {{10, 90}, {90, 10}}), 7));
        store->onRecvOriginData(teacherPacket(penRecord(13, 2, {}, "cw", "1", GraphicsAction::PenUndo), 8));
        QCOMPARE(b.view()->otherPenItem()->lines().size(), 1);

        b.manager.setCurCourseware("cw", "2");
        QCOMPARE(full.count(), 2);
        b.manager.setCurCourseware("cw", "1");
        QCOMPARE(full.count(), 2);
        QCOMPARE(newer.count(), 1);
        QCOMPARE(newer.first(), (QList<QVariant>{"cw", "1", 8 + 1}));

        // The same ids again do nothing; with the reload flag the page is asked again.
        b.manager.setCurCourseware("cw", "1");
        QCOMPARE(newer.count(), 1);
        b.manager.setCurCourseware("cw", "1", true);
        QCOMPARE(newer.count(), 2);
    }

    // A page turn sets undo and redo from that page's own history, while
    // drawing is allowed; else both stay off.
    void pageTurnShowsThatPagesUndoAndRedo()
    {
        // The tool bar follows the process's page manager.
        m_pagesArea.resize(1280, 800);
        PageManagerEx *pages = PageManagerEx::instance();
        pages->setRoleType(0);
        pages->setParentWidget(&m_pagesArea);
        pages->initId("live", QString::fromUtf8(kStudent));
        m_barArea.resize(960, 40);
        GraphicsToolManager *tools = GraphicsToolManager::instance();
        QVERIFY(tools->create(QJsonObject(), &m_barArea));
        DataCenter::instance()->setDrawAuthorized(true);
        tools->setToolAbleClick();

        // Own strokes: page 1 one, page 2 none, page 3 two with one undone.
        auto *store = GraphicsDataStorage::instance();
        for (auto [id, page] : {std::pair{71, "1"}, {72, "3"}, {73, "3"}}) {
            GraphicsData d = strokeRecord(id, {{10, 10}, {90, 90}}, "hist", page);
            store->onSendOriginData(d);
        }
        store->undo("hist", "3");
        pages->setCurCourseware("hist", "2");

        auto turnTo = [&](const char *page) {
            pages->UpdateCurCoursewareInfo(QJsonObject{
                {"coursewareId", "hist"}, {"pageId", page}, {"width", 960}, {"height", 720}, {"yOffset", 0}});
            return qMakePair(tools->buttonFor("EditorUndoItem")->isEnabled(),
                             tools->buttonFor("EditorRedoItem")->isEnabled());
        };
        QCOMPARE(turnTo("3"), qMakePair(true, true));
        QCOMPARE(pages->getCurPageId(), QString("3"));
        QCOMPARE(turnTo("2"), qMakePair(false, false));
        QCOMPARE(turnTo("1"), qMakePair(true, false));
        QCOMPARE(turnTo("3"), qMakePair(true, true));
        tools->setToolDisabled();
        QCOMPARE(turnTo("1"), qMakePair(false, false));
        QCOMPARE(turnTo("3"), qMakePair(false, false));
    }

    void livePacketOfAnotherPageIsStoredThenDrawn()
    {
        Board b;
        b.manager.setCurCourseware("live", "1");
        auto *store = GraphicsDataStorage::instance();
        store->onRecvOriginData(teacherPacket(strokeRecord(21, {{10, 10}, {90, 90}}, "live", "3"), 1));
        QCoreApplication::processEvents();
        QVERIFY(b.view()->otherPenItem()->lines().isEmpty());

        b.manager.setCurCourseware("live", "3");
        QTRY_COMPARE(b.view()->otherPenItem()->lines().size(), 1);
    }

    void replayMarkersHoldTheMouse()
    {
        Board b;
        b.manager.setCurCourseware("cw", "4");
        b.manager.onReplayStuScriibleData(marker(GraphicsAction::ReplayStart, "cw", "4"), 0);
        QVERIFY(b.view()->testAttribute(Qt::WA_TransparentForMouseEvents));
        b.manager.onReplayStuScriibleData(teacherPacket(strokeRecord(31, {{10, 10}, {90, 90}}, "cw", "4"), 1), 0);
        QCOMPARE(b.view()->otherPenItem()->lines().size(), 1);
        // Another type of replay and packets of other pages leave it as it is.
        b.manager.onReplayStuScriibleData(marker(GraphicsAction::ReplayEnd, "cw", "4"), 1);
        b.manager.onReplayStuScriibleData(marker(GraphicsAction::ReplayEnd, "cw", "5"), 0);
        QVERIFY(b.view()->testAttribute(Qt::WA_TransparentForMouseEvents));
        b.manager.onReplayStuScriibleData(marker(GraphicsAction::ReplayEnd, "cw", "4"), 0);
        QVERIFY(!b.view()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void replayWithoutEndMarkerReleasesTheBoard()
    {
        Board b;
        b.manager.setCurCourseware("cw", "6");
        b.manager.onReplayStuScriibleData(marker(GraphicsAction::ReplayStart, "cw", "6"), 0);
        QTest::qWait(6000);
        // A packet of the replay gives it another 10 s.
        b.manager.onReplayStuScriibleData(teacherPacket(strokeRecord(41, {{10, 10}, {90, 90}}, "cw", "6"), 1), 0);
        QTest::qWait(6000);
        QVERIFY(b.view()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY_WITH_TIMEOUT(!b.view()->testAttribute(Qt::WA_TransparentForMouseEvents), 5000);
    }

    void penArrowFollowsAndHides()
    {
        Board b;
        b.manager.setCurCourseware("cw", "7");
        b.manager.setCurCoursewareYOffset("cw", 40);
        QCOMPARE(b.view()->penItem()->y(), -40);
        b.manager.showOtherPenArrowPoint(QPointF(100.7, 50.2));
        PagePenArrow *arrow = b.manager.penArrow();
        QCOMPARE(arrow->pos(), QPoint(100, 10));
        QVERIFY(arrow->isVisible());
        QCOMPARE(arrow->size(), QSize(34, 34));
        QTest::qWait(900);
        QVERIFY(arrow->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!arrow->isVisible(), 1600);

        b.manager.showLaswerPenArrowPoint(QPointF(20, 60));
        QCOMPARE(arrow->pos(), QPoint(20, 20));
        QCOMPARE(arrow->size(), QSize(20, 20));
        // Back to the pen: its size and picture again.
        b.manager.showOtherPenArrowPoint(QPointF(30, 70));
        QCOMPARE(arrow->size(), QSize(34, 34));
        QVERIFY(arrow->findChild<QLabel *>()->styleSheet().contains(QLatin1String(":/res/pen.png")));
    }

    void screenshotOfTeacherStrokes()
    {
        Board b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.container));
        QTRY_VERIFY(b.view()->rootItem() != nullptr);
        b.manager.showStudentDefaultPptImage();
        QVERIFY2(!b.view()->shownCoursewareImage().isNull(), "the default page picture is not shown");

        b.manager.setCurCourseware("lesson", "1");
        b.manager.setCurCoursewareSize("lesson", QSize(960, 720), false);
        QCOMPARE(b.view()->penItem()->size(), QSize(1066, 799));

        auto *store = GraphicsDataStorage::instance();
        int msgId = 0;
        QVector<QPointF> wave;
        for (int x = 80; x <= 880; x += 20)
            wave.append(QPointF(x, 360 + 120 * qSin(x / 80.0)));
        GraphicsData w = strokeRecord(51, wave, "lesson", "1");
        w.penWidth = 6;
        store->onRecvOriginData(teacherPacket(w, ++msgId));
        GraphicsData box = strokeRecord(52, {{120, 120}, {360, 120}, {360, 240}, {120, 240}, {120, 120}}, "lesson", "1");
        box.color = 0x2a6fdb;
        store->onRecvOriginData(teacherPacket(box, ++msgId));
        store->onRecvOriginData(teacherPacket(laserRecord({{700, 160}}, StrokePhase::Move, "lesson", "1"), ++msgId));
        QTest::qWait(200);
        QCOMPARE(b.manager.penArrow()->size(), QSize(20, 20));

        const QImage shot = b.container.screen()->grabWindow(b.container.winId()).toImage();
        QDir().mkpath(ZOR_BINARY_DIR "/screenshots");
        QVERIFY(shot.save(ZOR_BINARY_DIR "/screenshots/board_teacher_strokes.png"));
        // The box's top edge at (240, 120) on the teacher's board, scaled to the 1066 x 799 layer.
        const QColor edge = shot.pixelColor(107 + int(240 * 1066 / 960.0), int(120 * 799 / 720.0));
        QVERIFY2(edge.blue() > 150 && edge.red() < 120, qPrintable(edge.name()));
    }

private:
    QWidget m_pagesArea;
    QWidget m_barArea;

    struct Board {
        QWidget container;
        PageManagerEx manager;
        Board()
        {
            container.resize(1280, 800);
            manager.setRoleType(0);
            manager.setParentWidget(&container);
            manager.initId("live", QString::fromUtf8(kStudent));
            container.show();
        }
        GraphicsView *view() const { return manager.quickWidget(); }
    };

    std::unique_ptr<KeyCountingView> makeView()
    {
        auto view = std::make_unique<KeyCountingView>();
        view->resize(960, 720);
        view->setSource(QUrl::fromLocalFile(ZOR_SOURCE_DIR "/tests/board/BoardFixtureScene.qml"));
        [&] { QTRY_VERIFY(view->rootItem() != nullptr); }();
        view->setDataPackage(GraphicsDataPackage::instance());
        view->setCoursewareId("cw");
        view->setPageId("1");
        view->setFittedCoursewareSize(QSize(960, 720), false);
        return view;
    }

    static void drawOwnStroke(GraphicsView &view, QPointF from, QPointF to)
    {
        view.penItem()->setPenWidth(4);
        view.penItem()->onHandWriteData(StrokePhase::Start, from);
        view.penItem()->onHandWriteData(StrokePhase::Move, (from + to) / 2);
        view.penItem()->onHandWriteData(StrokePhase::End, to);
    }
};

QTEST_MAIN(TestBoardView)
#include "tst_boardview.moc"
