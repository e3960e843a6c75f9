// Frameless move and resize helpers: edge bands, drag rules, cursors, and
// giving widgets back their former state.

#include "NcFramelessHelper.h"
#include "WidgetTestUtil.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
const QRect kStart(100, 100, 200, 150);
}

class FramelessTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<NcFramelessHelper> m_helper;

    // Press at a local point, one move by `delta`, release.
    void drag(const QPoint &pressAt, const QPoint &delta, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *w = m_window.get();
        const QPoint globalPress = w->mapToGlobal(pressAt);
        wt::sendMouse(w, QEvent::MouseButtonPress, pressAt, button, button);
        wt::sendMoveGlobal(w, globalPress + delta, button);
        QMouseEvent release(QEvent::MouseButtonRelease, w->mapFromGlobal(globalPress + delta),
                            globalPress + delta, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setMinimumSize(100, 80);
        m_window->setGeometry(kStart);
        m_helper = std::make_unique<NcFramelessHelper>();
        m_helper->attachWidget(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->frameGeometry(), kStart);
    }

    void cleanup()
    {
        m_helper.reset();
        m_window.reset();
    }

    void edgeBands_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("cursor");
        // frame (100,100) 200x150: x + w = 300, y + h = 250; bounds inclusive
        QTest::newRow("inside") << QPoint(150, 150) << int(Qt::ArrowCursor);
        QTest::newRow("left band, outer edge") << QPoint(100, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("left band, inner edge") << QPoint(105, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("just past left band") << QPoint(106, 150) << int(Qt::ArrowCursor);
        QTest::newRow("right band starts") << QPoint(295, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("one past the frame") << QPoint(300, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("beyond") << QPoint(301, 150) << int(Qt::ArrowCursor);
        QTest::newRow("top") << QPoint(200, 103) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << QPoint(200, 250) << int(Qt::SizeVerCursor);
        QTest::newRow("top-left") << QPoint(102, 102) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << QPoint(298, 248) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right") << QPoint(298, 102) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << QPoint(102, 248) << int(Qt::SizeBDiagCursor);
    }

    void edgeBands()
    {
        QFETCH(QPoint, point);
        QFETCH(int, cursor);
        const FramelessEdges e = FramelessEdges::test(point, kStart);
        QCOMPARE(int(e.cursorShape()), cursor);
        QCOMPARE(e.onEdge, cursor != Qt::ArrowCursor);
    }

    void dragging_data()
    {
        QTest::addColumn<QPoint>("pressAt");  // local
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<int>("button");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("right band widens, left edge stays")
            << QPoint(197, 75) << QPoint(30, 0) << true << int(Qt::LeftButton)
            << QRect(100, 100, 228, 150);  // the right edge lands under the cursor
        QTest::newRow("same press, resizing off: moves")
            << QPoint(197, 75) << QPoint(30, 0) << false << int(Qt::LeftButton)
            << QRect(130, 100, 200, 150);
        QTest::newRow("inside press moves, even across a band")
            << QPoint(100, 75) << QPoint(95, 12) << true << int(Qt::LeftButton)
            << QRect(195, 112, 200, 150);
        QTest::newRow("bottom-right corner grows both ways")
            << QPoint(198, 148) << QPoint(20, 10) << true << int(Qt::LeftButton)
            << QRect(100, 100, 219, 159);
        QTest::newRow("left edge dragged past the right edge: no change")
            << QPoint(2, 75) << QPoint(260, 0) << true << int(Qt::LeftButton) << kStart;
        QTest::newRow("left edge below minimum width: left stays")
            << QPoint(2, 75) << QPoint(150, 0) << true << int(Qt::LeftButton) << kStart;
        QTest::newRow("top edge up")
            << QPoint(100, 1) << QPoint(0, -20) << true << int(Qt::LeftButton)
            << QRect(100, 81, 200, 169);
        QTest::newRow("right button neither moves nor resizes")
            << QPoint(197, 75) << QPoint(30, 0) << true << int(Qt::RightButton) << kStart;
    }

    void dragging()
    {
        QFETCH(QPoint, pressAt);
        QFETCH(QPoint, delta);
        QFETCH(bool, resizable);
        QFETCH(int, button);
        QFETCH(QRect, expected);
        m_helper->setResizable(resizable);
        drag(pressAt, delta, Qt::MouseButton(button));
        QCOMPARE(m_window->frameGeometry(), expected);
    }

    void cursorFollowsHover()
    {
        QWidget *w = m_window.get();
        QHoverEvent corner(QEvent::HoverMove, QPointF(1, 1), QPointF(50, 50));
        QApplication::sendEvent(w, &corner);
        QCOMPARE(w->cursor().shape(), Qt::SizeFDiagCursor);
        QHoverEvent inside(QEvent::HoverMove, QPointF(100, 70), QPointF(1, 1));
        QApplication::sendEvent(w, &inside);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        // A plain mouse move without a button does the same.
        wt::sendMouse(w, QEvent::MouseMove, QPoint(199, 70), Qt::NoButton, Qt::NoButton);
        QCOMPARE(w->cursor().shape(), Qt::SizeHorCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void maximisedShowsNoResizeCursor()
    {
        QWidget *w = m_window.get();
        w->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(w->isMaximized(), 2000);
        QHoverEvent corner(QEvent::HoverMove, QPointF(1, 1), QPointF(50, 50));
        QApplication::sendEvent(w, &corner);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void attachMakesFramelessAndHelperGivesItBack()
    {
        QWidget w;
        w.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
        const Qt::WindowFlags former = w.windowFlags();
        w.show();
        {
            NcFramelessHelper helper;
            helper.attachWidget(&w);
            helper.attachWidget(&w);  // second time changes nothing
            QVERIFY(w.isVisible());
            QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(w.testAttribute(Qt::WA_Hover));
            QVERIFY(w.hasMouseTracking());
        }
        QCOMPARE(w.windowFlags(), former);
        QVERIFY(w.isVisible());
        QVERIFY(!w.testAttribute(Qt::WA_Hover));
        QVERIFY(!w.hasMouseTracking());
    }

    void widgetDestroyedBeforeHelper()
    {
        auto helper = std::make_unique<NcFramelessHelper>();
        auto w = std::make_unique<QWidget>();
        QWidget kept;
        const Qt::WindowFlags keptFlags = kept.windowFlags();
        helper->attachWidget(w.get());
        helper->attachWidget(&kept);
        QWidget *const gone = w.get();
        w.reset();
        // Forgotten with its destruction, so the helper's end never reaches it.
        QVERIFY(!helper->isAttached(gone));
        QVERIFY(helper->isAttached(&kept));
        helper.reset();
        QCOMPARE(kept.windowFlags(), keptFlags);
    }

    void moveableHelperReportsDistance()
    {
        MoveableWidgetHelper area;
        area.resize(100, 40);
        QSignalSpy spy(&area, &MoveableWidgetHelper::moved);
        wt::sendMouse(&area, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
        QCOMPARE(spy.count(), 0);  // not pressed
        wt::sendMouse(&area, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
        wt::sendMouse(&area, QEvent::MouseMove, QPoint(13, 8), Qt::NoButton, Qt::RightButton);
        wt::sendMouse(&area, QEvent::MouseMove, QPoint(14, 8), Qt::NoButton, Qt::RightButton);
        wt::sendMouse(&area, QEvent::MouseButtonRelease, QPoint(14, 8), Qt::RightButton, Qt::NoButton);
        wt::sendMouse(&area, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::NoButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), (QList<QVariant>{3, -2}));
        QCOMPARE(spy.at(1), (QList<QVariant>{1, 0}));
    }
};

QTEST_MAIN(FramelessTest)
#include "tst_frameless.moc"
