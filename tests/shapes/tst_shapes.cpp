// The board's shapes under Xvfb: received elements through the board helper
// into the real scene (create, change in place, bounds, deletes, ids), the
// student's own shapes drawn with the mouse and reported, moves and resizes
// by handle, undo of an echoed own shape, and the text metrics and arrow
// helpers.

#include "BoardFixtures.h"
#include "DataCenter.h"
#include "FontHelp.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "GraphicsView.h"
#include "LineItemArrow.h"
#include "LogCapture.h"
#include "MainHelper.h"
#include "PageManagerEx.h"
#include "QmlTypeRegistration.h"
#include "ShapeFixtures.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QByteArray kStudent = "stu1";
const QByteArray kTeacher = "tea1";

GraphicsData shape(qint16 kind, int id, QVector<QPointF> points, const QByteArray &role = "tea",
                   qint16 action = GraphicsAction::Draw)
{
    GraphicsData d = wbtest::record(action, kind, id, StrokePhase::End, points, "1", "cw");
    d.roleType = role;
    d.penWidth = 2;
    d.color = 0xff0000;
    return d;
}

QPointF pt(QObject *o, const char *name) { return o->property(name).toPointF(); }

// Items a Repeater made are found through the item tree, not QObject children.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    const QPoint mid = (from + to) / 2;
    sendMouse(w, QEvent::MouseMove, mid, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

}  // namespace

class TestShapes : public QObject {
    Q_OBJECT

    using Board = shapetest::Board;

private slots:
    void initTestCase()
    {
        QmlTypeRegistration::setMainThreadId();
        QmlTypeRegistration::registerTypes();
        GraphicsDataPackage::instance()->setUserId(kStudent);
        GraphicsDataStorage::instance()->setUserId(QString::fromUtf8(kStudent));
        PageManagerEx::instance();
        DataCenter::instance()->setCoursewareType(1);
    }

    void init() { DataCenter::instance()->setDrawAuthorized(true); }

    void textRectangle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QList<int>>("rect");
        // Metrics: "H" 10 x 20; a line is 10 px per character.
        QTest::newRow("two lines") << "ab\ncdef" << 0 << 500 << QList<int>{48, 68};
        QTest::newRow("wraps three rows") << QString(120, 'x') << 0 << 500 << QList<int>{500, 3 * 20 + 28};
        QTest::newRow("empty") << "" << 0 << 500 << QList<int>{10, 28};
        QTest::newRow("no room: one H") << "abc" << 600 << 500 << QList<int>{10, 4 * 20 + 28};
        QTest::newRow("no room at all") << "abc" << 500 << 500 << QList<int>{10, 4 * 20 + 28};
    }
    void textRectangle()
    {
        QFETCH(QString, text);
        QFETCH(int, startX);
        QFETCH(int, maxWidth);
        const auto width = [](const QString &line) { return int(line.size()) * 10; };
        // "ab" and "cdef" are 20 and 40 px; a 120-character line 1200 px.
        QTEST(FontHelp::rectByText(text, startX, maxWidth, 10, 20, width), "rect");
    }

    void realFontMeasures()
    {
        FontHelp help;
        const int one = help.getTextWidth("Microsoft Yahei", 16, "H");
        QVERIFY(one > 0);
        QCOMPARE(help.getTextWidth("Microsoft Yahei", 16, "HH\nHHHHHH"), help.getTextWidth("Microsoft Yahei", 16, "HH"));
        const QList<int> r = help.getRectByText("Microsoft Yahei", 16, "H", 100, 50);
        QCOMPARE(r.size(), 2);
        QVERIFY(r.at(0) > 0 && r.at(1) > 0);
    }

    void distanceToLine_data()
    {
        QTest::addColumn<QList<int>>("args");
        QTest::addColumn<int>("distance");
        QTest::newRow("above a horizontal line") << QList<int>{0, 10, 0, 0, 10, 0} << 10;
        QTest::newRow("points equal") << QList<int>{5, 5, 3, 3, 3, 3} << 0;
        QTest::newRow("beyond the segment") << QList<int>{100, 7, 0, 0, 10, 0} << 7;
        QTest::newRow("diagonal") << QList<int>{0, 10, 0, 0, 10, 10} << 7;
    }
    void distanceToLine()
    {
        QFETCH(QList<int>, args);
        LineItemArrow a;
        QTEST(a.distanceToSegment(args[0], args[1], args[2], args[3], args[4], args[5]), "distance");
    }

    void arrowBarbs()
    {
        const ArrowHead h = LineItemArrow::arrowHead(0, 0, 100, 0);
        QVERIFY2(qAbs(h.x3 - 85.96) < 0.01 && qAbs(h.y3 - 7.67) < 0.01, qPrintable(QString("%1 %2").arg(h.x3).arg(h.y3)));
        QVERIFY2(qAbs(h.x4 - 85.96) < 0.01 && qAbs(h.y4 + 7.67) < 0.01, qPrintable(QString("%1 %2").arg(h.x4).arg(h.y4)));
    }

    // Received elements made and changed through the scene's functions.
    void receivedElements()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        QCOMPARE(h->roleType(), 0);

        zortest::LogCapture log;
        log.clear();
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 5, {{10, 20}, {110, 70}}));
        QObject *line = h->teacherItem(5);
        QVERIFY2(line, "no teacher item 5");
        QCOMPARE(pt(line, "m_pt1"), QPointF(10, 20));
        QCOMPARE(pt(line, "m_pt2"), QPointF(110, 70));
        QCOMPARE(line->property("m_pwidth").toInt(), 2);
        QCOMPARE(line->property("m_color").toString(), QString("#ff0000"));
        QCOMPARE(line->property("roletype").toString(), QString("tea"));

        // Again: changed in place, nothing new.
        GraphicsData again = shape(GraphicsKind::Line, 5, {{15, 25}, {120, 80}});
        again.penWidth = 500;  // bounded
        h->updateGraphicByRemoteData(again);
        QCOMPARE(h->teacherItem(5), line);
        QCOMPARE(h->teacherItemCount(), 1);
        QCOMPARE(pt(line, "m_pt2"), QPointF(120, 80));
        QCOMPARE(line->property("m_pwidth").toInt(), MainHelper::kMaxPenWidth);
        QVERIFY(log.lines().join("\n").contains("Draw but object exist"));

        h->updateGraphicByRemoteData(shape(GraphicsKind::Rect, 6, {{50.7, 80.2}, {10.9, 20.5}}));
        QObject *rect = h->teacherItem(6);
        QVERIFY(rect);
        QCOMPARE(pt(rect, "m_pt1"), QPointF(10, 20));
        QCOMPARE(pt(rect, "m_pt2"), QPointF(50, 80));
        QCOMPARE(rect->property("width").toReal(), 40.0);

        h->updateGraphicByRemoteData(shape(GraphicsKind::Ellipse, 7, {{100, 100}, {130, 80}}));
        QObject *ellipse = h->teacherItem(7);
        QVERIFY(ellipse);
        QCOMPARE(pt(ellipse, "m_pt2"), QPointF(70, 80));
        h->updateGraphicByRemoteData(shape(GraphicsKind::Ellipse, 7, {{100, 100}, {130, 80}}, "tea", GraphicsAction::Update));
        QCOMPARE(ellipse->property("x").toReal(), 70.0);
        QCOMPARE(ellipse->property("y").toReal(), 80.0);
        QCOMPARE(ellipse->property("width").toReal(), 60.0);
        QCOMPARE(ellipse->property("height").toReal(), 40.0);

        h->updateGraphicByRemoteData(shape(GraphicsKind::ArrowLine, 8, {{0, 0}, {100, 0}}));
        QObject *arrow = h->teacherItem(8);
        QVERIFY(arrow);
        QVERIFY(qAbs(pt(arrow, "m_pt3").x() - 85.96) < 0.01 && qAbs(pt(arrow, "m_pt3").y() - 7.67) < 0.01);
        QVERIFY(qAbs(pt(arrow, "m_pt4").y() + 7.67) < 0.01);

        // A two-point triangle, a kind the board does not know, points out of bounds.
        h->updateGraphicByRemoteData(shape(GraphicsKind::Triangle, 9, {{0, 0}, {10, 10}}));
        h->updateGraphicByRemoteData(shape(5, 10, {{0, 0}, {10, 10}}));
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 11, {{0, 0}, {qInf(), 10}}));
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 12, {{0, 0}, {1e12, 10}}));
        QCOMPARE(h->teacherItemCount(), 4);
        h->updateGraphicByRemoteData(shape(GraphicsKind::Triangle, 9, {{0, 0}, {10, 10}, {0, 10}}));
        QVERIFY(h->teacherItem(9));
    }

    void receivedTextIsPlainAndBounded()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        GraphicsData t = shape(GraphicsKind::Text, 20, {{100, 100}, {400, 200}});
        t.text = "<b>bold</b>" + QByteArray(1005, 'x');
        t.fontSize = 900;
        h->updateGraphicByRemoteData(t);
        QObject *box = h->teacherItem(20);
        QVERIFY(box);
        QCOMPARE(box->property("m_fontsize").toInt(), MainHelper::kMaxFontSize);
        auto *area = qobject_cast<QQuickItem *>(box)->findChild<QQuickItem *>("QQuickTextInput");
        QVERIFY(area);
        QCOMPARE(area->property("textFormat").toInt(), 0 /* TextEdit.PlainText */);
        const QString shown = area->property("text").toString();
        QCOMPARE(shown.size(), 1000);
        QVERIFY(shown.startsWith("<b>bold</b>"));
        QCOMPARE(box->property("m_text").toString(), shown);
    }

    void deletesFollowTheRole()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 3, {{0, 0}, {10, 10}}, "tea"));
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 3, {{0, 0}, {20, 20}}, "stu"));
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 4, {{0, 0}, {30, 30}}, "stu"));
        QCOMPARE(h->studentItemCount(), 2);
        QPointer<QObject> teacher3 = h->teacherItem(3);
        GraphicsData del = shape(GraphicsKind::Line, 3, {}, "stu", GraphicsAction::Delete);
        del.idList = {3, 4};
        h->updateGraphicByRemoteData(del);
        QCOMPARE(h->studentItemCount(), 0);
        QCOMPARE(h->teacherItem(3), teacher3.data());
        QTest::qWait(20);
        QVERIFY(teacher3);

        // An item made under an empty role is filed with the teacher's.
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 30, {{0, 0}, {5, 5}}, "tea"));
        h->teacherItem(30)->setProperty("roletype", QString());
        h->insertFinished(h->teacherItem(30));
        QVERIFY(h->teacherItem(30));
    }

    void idsStayAboveReceived()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        h->setItemId(0);
        QCOMPARE(h->getItemId(), 1);
        QCOMPARE(h->getItemId(), 2);
        QCOMPARE(h->getItemId(), 3);
        b.view()->onExternalGraphicData(GraphicsDataStorage::OtherRole, shape(GraphicsKind::Line, 10, {{0, 0}, {5, 5}}), false);
        QCOMPARE(h->getItemId(), 11);
        h->updateItemId(4);
        QCOMPARE(h->getItemId(), 12);
    }

    void ownReports_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("reports");
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<int>("color");
        QTest::newRow("new element") << R"({"id":3,"actionType":4,"graphicsType":7,"color":"#00ff00","points":"10&20#30&40"})" << 1
                                     << QVector<QPointF>{{10, 20}, {30, 40}} << 0x00ff00;
        QTest::newRow("update without old points") << R"({"id":3,"actionType":3,"graphicsType":7,"points":"10&20#30&40"})" << 0
                                                    << QVector<QPointF>{} << 0;
        QTest::newRow("update with old points") << R"({"id":3,"actionType":3,"graphicsType":7,"points":"10&20#30&40","points_old":"1&2#3&4"})"
                                                << 1 << QVector<QPointF>{{10, 20}, {30, 40}} << 0;
        QTest::newRow("colour name") << R"({"id":3,"actionType":4,"graphicsType":3,"color":"red","points":"1&1#2&2"})" << 1
                                     << QVector<QPointF>{{1, 1}, {2, 2}} << 0;
        QTest::newRow("empty points") << R"({"id":3,"actionType":4,"graphicsType":3,"points":""})" << 0 << QVector<QPointF>{} << 0;
        QTest::newRow("three-part point") << R"({"id":3,"actionType":4,"graphicsType":3,"points":"1&2&3"})" << 0
                                          << QVector<QPointF>{} << 0;
        QTest::newRow("not JSON") << "{id" << 0 << QVector<QPointF>{} << 0;
    }
    void ownReports()
    {
        QFETCH(QString, json);
        MainHelper h;
        QSignalSpy spy(&h, &MainHelper::updateGraphicItem);
        h.updateItem(json);
        QTEST(int(spy.count()), "reports");
        if (spy.isEmpty())
            return;
        const GraphicsData d = spy.first().first().value<GraphicsData>();
        QTEST(d.points, "points");
        QTEST(int(d.color), "color");
    }

    void restoredPicturesReportNothing()
    {
        Board b;
        QVERIFY(b.ready());
        MainHelper *h = b.helper();
        QImage red(40, 30, QImage::Format_RGB888);
        red.fill(Qt::red);
        h->insertImageToQml(9, QRectF(100, 100, 40, 30), "cw", "1", red);
        h->insertImageToQmlEx(4, QRectF(10, 10, 40, 30), "cw", "1", red, "https://example.invalid/a.png");
        h->clearAllGraphicItems(false);
        QTest::qWait(20);
        QCOMPARE(h->teacherItemCount(), 0);
        QCOMPARE(h->pageImages("cw_1").size(), 2);
        h->setItemId(0);
        QSignalSpy reports(h, &MainHelper::updateGraphicItem);
        h->restoreInsertImage("cw", "1");
        QCOMPARE(reports.count(), 0);
        QVERIFY(h->itemId() >= 9);
        QVERIFY(h->teacherItem(4) && h->teacherItem(9));
        QCOMPARE(h->teacherItem(4)->property("url").toString(), QString("https://example.invalid/a.png"));
        h->clearAllGraphicItems(true);
        QVERIFY(h->pageImages("cw_1").isEmpty());
    }

    void drawnShapesAreReported_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("graphType");
        QTest::newRow("line") << "EditorLineItem" << QPoint(100, 100) << QPoint(200, 150) << 3 << "100&100#200&150" << "line";
        QTest::newRow("dashed") << "______  " << QPoint(100, 100) << QPoint(200, 150) << 12 << "100&100#200&150" << "dash";
        QTest::newRow("arrow") << "EditorArrowItem" << QPoint(100, 100) << QPoint(200, 150) << 4 << "100&100#200&150"
                               << "arrowline";
        QTest::newRow("triangle") << "EditorTriangleItem" << QPoint(200, 100) << QPoint(260, 180) << 6
                                  << "200&100#260&180#140&180" << "seleted";
        QTest::newRow("rectangle") << "EditorRectItem" << QPoint(300, 300) << QPoint(200, 250) << 7 << "200&250#300&300"
                                   << "seleted";
        QTest::newRow("ellipse") << "EditorEllipseItem" << QPoint(400, 300) << QPoint(450, 330) << 8 << "400&300#350&270"
                                 << "seleted";
    }
    void drawnShapesAreReported()
    {
        QFETCH(QString, mode);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, kind);
        QFETCH(QString, points);
        Board b;
        QVERIFY(b.ready(QTest::currentDataTag()));
        QVERIFY(QTest::qWaitForWindowExposed(&b.container));
        b.view()->setToolMode(mode);
        QSignalSpy sent(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData);
        QSignalSpy modes(b.view(), &GraphicsView::modeChanged);
        zortest::LogCapture log;
        log.clear();
        drag(b.view(), from, to);

        QTRY_COMPARE(sent.count(), 1);
        const GraphicsData d = GraphicsDataPackage::instance()->decodePacketContent(sent.first().first().value<PacketContent>());
        QCOMPARE(int(d.graphicsType), kind);
        QCOMPARE(int(d.actionType), int(GraphicsAction::Draw));
        QStringList pts;
        for (const QPointF &p : d.points)
            pts << QString("%1&%2").arg(p.x()).arg(p.y());
        QCOMPARE(pts.join('#'), points);
        // The report as the scene wrote it, keys in order.
        QString report;
        for (const QString &line : log.lines())
            if (line.contains("MainHelper::updateItem data:"))
                report = line;
        const QString head = QString(R"({\"id\":%1,\"actionType\":4,\"graphicsType\":%2,\"penWidth\":2,\"color\":\"#4A82F7\",\"points\":\"%3\",\"text\":\"\",\"fontsize\":16)")
                                 .arg(d.graphicId).arg(kind).arg(points);
        QVERIFY2(report.contains(head), qPrintable(report));
        QTEST(b.view()->rootItem()->property("graphType").toString(), "graphType");
        const bool staysArmed = kind == 3 || kind == 4 || kind == 12;
        QCOMPARE(modes.contains(QVariantList{QString("select")}), !staysArmed);
    }

    void clickOnLineToolReportsNothing()
    {
        Board b;
        QVERIFY(b.ready("click"));
        b.view()->setToolMode("EditorLineItem");
        QSignalSpy sent(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData);
        drag(b.view(), QPoint(300, 300), QPoint(300, 300));
        QTest::qWait(50);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(b.helper()->studentItemCount(), 1);
    }

    void ellipseResizedByItsCornerHandle()
    {
        Board b;
        QVERIFY(b.ready("resize"));
        MainHelper *h = b.helper();
        h->updateGraphicByRemoteData(shape(GraphicsKind::Ellipse, 40, {{300, 300}, {350, 330}}, "stu"));
        QQuickItem *e = qobject_cast<QQuickItem *>(h->studentItem(40));
        QVERIFY(e);
        QCOMPARE(e->width(), 100.0);
        QCOMPARE(e->height(), 60.0);
        b.view()->setToolMode("select");
        h->updateMouseEnabled(true);
        e->setProperty("m_anchorShow", true);
        QQuickItem *h8 = findItem(e, "h8");
        QVERIFY(h8);
        QTest::qWait(20);
        const QPoint at = h8->mapToScene(QPointF(h8->width() / 2, h8->height() / 2)).toPoint();
        QSignalSpy reports(h, &MainHelper::updateGraphicItem);
        drag(b.view(), at, at + QPoint(10, 20));
        QCOMPARE(e->width(), 110.0);
        QCOMPARE(e->height(), 80.0);
        QCOMPARE(reports.count(), 1);
        const GraphicsData d = reports.first().first().value<GraphicsData>();
        QCOMPARE(d.points, (QVector<QPointF>{{305, 310}, {250, 270}}));
        QCOMPARE(d.oldPoints, (QVector<QPointF>{{300, 300}, {250, 270}}));
    }

    void teacherItemIsNeverSelected()
    {
        Board b;
        QVERIFY(b.ready("teacher"));
        MainHelper *h = b.helper();
        h->updateGraphicByRemoteData(shape(GraphicsKind::Rect, 50, {{100, 100}, {300, 300}}, "tea"));
        QObject *rect = h->teacherItem(50);
        QVERIFY(rect);
        rect->setProperty("mouseEnable", true);
        b.view()->setToolMode("select");
        drag(b.view(), QPoint(200, 200), QPoint(260, 260));
        QVERIFY(h->currentItem() == nullptr);
        QCOMPARE(rect->property("x").toReal(), 100.0);
    }

    void echoedOwnRectangleIsOneItemAndOneUndo()
    {
        Board b;
        QVERIFY(b.ready("echo"));
        MainHelper *h = b.helper();
        auto *store = GraphicsDataStorage::instance();
        b.view()->setToolMode("EditorRectItem");
        QSignalSpy sent(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData);
        drag(b.view(), QPoint(500, 400), QPoint(600, 480));
        QTRY_COMPARE(sent.count(), 1);
        QCOMPARE(h->studentItemCount(), 1);
        QCOMPARE(store->getUndoCount("cw", "echo"), 1);

        PacketContent echo = sent.first().first().value<PacketContent>();
        echo.userId = kStudent;
        store->onRecvOriginData(echo);
        QTest::qWait(50);
        QCOMPARE(h->studentItemCount(), 1);
        QCOMPARE(store->getUndoCount("cw", "echo"), 1);

        // An own line before it stays after one Ctrl+Z.
        h->updateGraphicByRemoteData(shape(GraphicsKind::Line, 900, {{0, 0}, {9, 9}}, "stu"));
        QTest::keyClick(b.view(), Qt::Key_Z, Qt::ControlModifier);
        QTest::qWait(50);
        QCOMPARE(h->studentItemCount(), 1);
        QVERIFY(h->studentItem(900));
    }
};

QTEST_MAIN(TestShapes)
#include "tst_shapes.moc"
