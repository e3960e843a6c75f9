// The notes module and its boards, offscreen: the big panel's size, the
// teacher's note notices and topic, the pen status towards the teacher, the
// replay markers, the pen arrows, the status bars and the panel's drag bar.

#include "Context.h"
#include "GraphicsData.h"
#include "MessagingHooks.h"
#include "NarrowNoteBoard.h"
#include "NoteBoardPanel.h"
#include "NoteBoardPenArrow.h"
#include "NoteController.h"
#include "NoteRemovBoardPanel.h"
#include "NoteScribbleManager.h"
#include "PenItem.h"
#include "TeacherIRCManager.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

QJsonObject json(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

GraphicsData teacherStroke(int id, QVector<QPointF> points)
{
    GraphicsData d;
    d.actionType = GraphicsAction::Draw;
    d.graphicsType = GraphicsKind::Pen;
    d.graphicId = id;
    d.phase = StrokePhase::End;
    d.srcWidth = 540;
    d.srcHeight = 720;
    d.penWidth = 3;
    d.coursewareId = "note_1001";
    d.pageId = "1";
    d.points = points;
    return d;
}

}  // namespace

class TestNotes : public QObject {
    Q_OBJECT

    NoteScribbleManager *notes() const { return NoteScribbleManager::instance(); }
    StuNoteBoardPanel *panel() const { return notes()->panel(); }
    NarrowNoteBoard *board() const { return notes()->board(); }
    QString lastSent() const { return m_sent->isEmpty() ? QString() : QString::fromUtf8(m_sent->last().first().toByteArray()); }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        Context::instance()->data().planId = "1001";
        Context::instance()->data().name = "Demo";
        Context::instance()->data().teacherName = QString();
        MessagingHooks::instance().showToast = [this](const QString &text, int kind, int ms) {
            m_toasts << QStringLiteral("%1|%2|%3").arg(text).arg(kind).arg(ms);
        };
        MessagingHooks::instance().trackKeyEvent = [this](const QString &e, const QString &v, const QString &d) {
            m_tracks << QStringLiteral("%1|%2|%3").arg(e).arg(v.isEmpty() ? -1 : v.at(0).unicode()).arg(d);
        };
        m_window.resize(1280, 800);
        m_stack = new QStackedWidget(&m_window);
        m_stack->setGeometry(960, 0, 320, 800);
        m_noteArea = new QWidget;
        m_noteArea->resize(320, 484);
        for (int i = 0; i < 3; ++i)
            m_stack->addWidget(i == 1 ? m_noteArea : new QWidget);
        notes()->create(m_noteArea, m_stack);
        panel()->resize(540, 720);
        notes()->setCourseId();
        notes()->initId("1001", "3001");
        notes()->setTcpConnectStatus(true);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        m_sent = std::make_unique<QSignalSpy>(notes(), &NoteScribbleManager::sendStuNoteMsg);
        m_replays = std::make_unique<QSignalSpy>(notes(), &NoteScribbleManager::reqReplayScribbleData);
    }

    void panelFollowsTheScreenHeight_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QSize>("panel");
        QTest::newRow("900") << 900 << QSize(540, 720);
        QTest::newRow("1080") << 1080 << QSize(600, 800);
        QTest::newRow("1000: 800 exactly") << 1000 << QSize(600, 800);
        QTest::newRow("768") << 768 << QSize(460, 614);
    }

    void panelFollowsTheScreenHeight()
    {
        QFETCH(int, screen);
        QFETCH(QSize, panel);
        QCOMPARE(NoteScribbleManager::panelSize(screen), panel);
    }

    void boardsTakeTheirPlacesInTheStack()
    {
        QCOMPARE(m_stack->count(), 5);
        QCOMPARE(m_stack->indexOf(board()), 3);
        QCOMPARE(m_stack->indexOf(notes()->placeholder()), 4);
        QCOMPARE(m_stack->currentIndex(), 3);
        QCOMPARE(panel()->ownLayer()->sendTemplate().coursewareId, QByteArray("note_1001"));
        // Moved out and back.
        board()->zoomButton()->click();
        QVERIFY(notes()->boardOut());
        QVERIFY(panel()->isVisible());
        QCOMPARE(m_stack->currentIndex(), 4);
        notes()->placeholder()->takebackButton()->click();
        QVERIFY(!notes()->boardOut());
        QVERIFY(!panel()->isVisible());
        QCOMPARE(m_stack->currentIndex(), 3);
    }

    void noteTopicAsksForOneReplay()
    {
        notes()->ircNotifyTopic("note", QJsonValue(3), "#room");
        QCOMPARE(m_replays->size(), 1);
        QCOMPARE(m_replays->first(), (QList<QVariant>{1, "1001", "note_1001", "3"}));
        notes()->ircNotifyTopic("note", QJsonValue(4), "#room");
        QCOMPARE(m_replays->size(), 1);
        QCOMPARE(panel()->ownLayer()->sendTemplate().pageId, QByteArray("4"));
        QCOMPARE(board()->ownLayer()->sendTemplate().pageId, QByteArray("4"));
        notes()->ircNotifyTopic("doodlingStatus", QJsonValue(1), "#room");
        QCOMPARE(panel()->ownLayer()->sendTemplate().pageId, QByteArray("4"));
    }

    void newPageNoticeClearsTheBoardsAndAnswers()
    {
        notes()->onExternalData(1, teacherStroke(1, {{10, 10}, {50, 50}}));
        panel()->ownLayer()->onHandWriteData(0, {5, 5});
        panel()->ownLayer()->onHandWriteData(2, {9, 9});
        QCOMPARE(panel()->teacherLayer()->lines().size(), 1);
        QCOMPARE(board()->teacherLayer()->lines().size(), 1);
        m_sent->clear();
        notes()->ircNotifyMsg("t_5_1001_2001", R"({"type":"102","page":2})", "#room");
        QCOMPARE(json(m_sent->last().first().toByteArray()), (QJsonObject{{"type", "103"}, {"page", 2}}));
        QCOMPARE(lastSent(), QStringLiteral(R"({"page":2,"type":"103"})"));
        for (PenItem *layer : {panel()->ownLayer(), panel()->teacherLayer(), board()->ownLayer(), board()->teacherLayer()})
            QVERIFY(layer->lines().isEmpty());
        QCOMPARE(panel()->ownLayer()->sendTemplate().pageId, QByteArray("2"));
    }

    void atFiftyPagesOnlyTheSmallBoardIsCleared()
    {
        while (notes()->controller()->notePageCount() < NoteController::kMaxPageCount)
            notes()->ircNotifyMsg("t", R"({"type":"102"})", "#room");
        notes()->onExternalData(1, teacherStroke(2, {{10, 10}, {50, 50}}));
        m_sent->clear();
        notes()->ircNotifyMsg("t", R"({"type":"102"})", "#room");
        QCOMPARE(json(m_sent->last().first().toByteArray()), (QJsonObject{{"type", "103"}, {"page", 50}}));
        QCOMPARE(panel()->teacherLayer()->lines().size(), 1);
        QVERIFY(board()->teacherLayer()->lines().isEmpty());
    }

    void otherNoticesChangeNothingVisible()
    {
        m_sent->clear();
        for (const char *n : {R"({"type":"103","page":7})", R"({"type":"104","status":1})", "not json", "{}"})
            notes()->ircNotifyMsg("t", n, "#room");
        QVERIFY(m_sent->isEmpty());
        notes()->ircNotifyMsg("t", R"({"type":"106","ware":"x"})", "#room");
        QCOMPARE(notes()->outTestWareInfo(), QStringLiteral(R"({"type":"106","ware":"x"})"));
    }

    void noteNoticesAreTheTeachersOnly_data()
    {
        QTest::addColumn<QString>("type");
        for (const char *t : {"102", "103", "104", "106"})
            QTest::newRow(t) << QString(t);
    }

    void noteNoticesAreTheTeachersOnly()
    {
        QFETCH(QString, type);
        QVERIFY(TeacherIRCManager::isLessonControlType(type));
    }

    void penStatusReachesTheTeacherWithOneCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("connected") << 2 << 1 << "";
        QTest::newRow("not connected") << 3 << 0 << "手写板未连接 ";
        QTest::newRow("error 0") << 0 << 5 << "手写板连接异常 ";
        QTest::newRow("error 1") << 1 << 5 << "手写板连接异常 ";
        QTest::newRow("unknown") << -1 << -1 << "";
    }

    void penStatusReachesTheTeacherWithOneCode()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, text);
        m_sent->clear();
        m_toasts.clear();
        m_tracks.clear();
        notes()->onInkTabletConnectStatus(status);
        const QJsonObject told{{"type", "104"}, {"status", code}};
        QCOMPARE(m_sent->size(), 1);
        QCOMPARE(json(m_sent->first().first().toByteArray()), told);
        // A teacher joining (or the scribble link coming back) hears the same.
        notes()->onSendCurrentNoteStatus();
        QCOMPARE(m_sent->size(), code == -1 ? 1 : 2);
        QCOMPARE(json(m_sent->last().first().toByteArray()), told);
        // Both boards show it; a toast and a tracking event go with it.
        const bool shown = status != 2 && status >= 0;
        QCOMPARE(panel()->tipLabel()->isVisibleTo(panel()), shown);
        QCOMPARE(board()->tipLabel()->isVisibleTo(board()), shown);
        if (shown) {
            QCOMPARE(panel()->statusLabel()->text(), text);
            QCOMPARE(board()->statusLabel()->text(), text);
        }
        const QString toastText = status == 2 ? QStringLiteral("手写板连接 ") : text;
        QCOMPARE(m_toasts, QStringList{QStringLiteral("%1|%2|3000").arg(toastText).arg(status == 2 ? 0 : 2)});
        QCOMPARE(m_tracks, QStringList{QStringLiteral("penStatusKeyEvent|%1|%2").arg(status == 2 ? 1 : 0).arg(toastText)});
    }

    void teacherJoinResendsTheStatusThroughTheWindowsWiring()
    {
        connect(TeacherIRCManager::instance(), SIGNAL(joinStudentNick(QString)), notes(),
                SLOT(onSendCurrentNoteStatus()));
        notes()->onInkTabletConnectStatus(0);
        m_sent->clear();
        emit TeacherIRCManager::instance()->joinStudentNick("t_5_1001_2001");
        QCOMPARE(m_sent->size(), 1);
        QCOMPARE(json(m_sent->first().first().toByteArray()), (QJsonObject{{"type", "104"}, {"status", 5}}));
    }

    void penPointsDrawAndMoveTheArrows()
    {
        panel()->show();
        notes()->ircNotifyMsg("t", R"({"type":"102"})", "#room");  // fresh layers
        panel()->clearViewer();
        board()->onRecNewPageMsg();
        notes()->handleSmartPenPoint(1, 0.5f, 0.5f);
        QCOMPARE(panel()->ownLayer()->lines().last().points.last(), QPointF(270, 360));
        QCOMPARE(panel()->ownArrow()->pos(), QPoint(270, 330));
        QCOMPARE(panel()->ownArrow()->name(), QStringLiteral("Demo"));
        QCOMPARE(board()->ownLayer()->lines().last().points.last(), QPointF(160, 214));
        QCOMPARE(board()->ownArrow()->pos(), QPoint(160, 181));
        QVERIFY(board()->ownArrow()->isVisible());
        notes()->handleSmartPenPoint(2, 0.5f, 0.6f);

        // Hovering, or while drawing is not allowed: the arrow moves, no ink.
        const int lines = panel()->ownLayer()->lines().size();
        notes()->handleSmartPenPoint(-1, 0.25f, 0.25f);
        QCOMPARE(panel()->ownArrow()->pos(), QPoint(135, 150));
        notes()->setTcpConnectStatus(false);
        notes()->handleSmartPenPoint(0, 0.3f, 0.3f);
        notes()->handleSmartPenPoint(2, 0.4f, 0.4f);
        QCOMPARE(panel()->ownLayer()->lines().size(), lines);
        QCOMPARE(board()->ownLayer()->lines().size(), lines);
        notes()->setTcpConnectStatus(true);
        panel()->hide();
    }

    void teacherArrowFollowsTheLastPointAndHides()
    {
        panel()->show();
        notes()->onExternalData(1, teacherStroke(40, {{60, 100}, {100, 200}}));
        QCOMPARE(panel()->teacherArrow()->pos(), QPoint(100, 170));
        QCOMPARE(panel()->teacherArrow()->name(), QStringLiteral("老师"));
        QVERIFY(panel()->teacherArrow()->isVisible());
        // The small board's layer is 320 x 428: the same record lands scaled.
        QCOMPARE(board()->teacherArrow()->pos(), QPoint(59, int(200 * 428 / 720.0f) - 30));
        QTest::qWait(900);
        QVERIFY(panel()->teacherArrow()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->teacherArrow()->isVisible(), 2000);
        panel()->hide();
    }

    void replayWithoutEndStopsSuppressingAfterItsTime()
    {
        panel()->show();
        notes()->setReplayTimeoutMs(300);
        GraphicsData start;
        start.actionType = GraphicsAction::ReplayStart;
        notes()->onExternalData(1, start);
        QVERIFY(notes()->replaying());
        panel()->teacherArrow()->hide();
        notes()->onExternalData(1, teacherStroke(41, {{10, 10}, {300, 300}}));
        QVERIFY(!panel()->teacherArrow()->isVisible());  // drawn, but the arrow stays put
        QTRY_VERIFY_WITH_TIMEOUT(!notes()->replaying(), 2000);
        notes()->onExternalData(1, teacherStroke(42, {{10, 10}, {200, 300}}));
        QVERIFY(panel()->teacherArrow()->isVisible());
        // An end marker ends it at once.
        notes()->onExternalData(1, start);
        GraphicsData end;
        end.actionType = GraphicsAction::ReplayEnd;
        notes()->onExternalData(1, end);
        QVERIFY(!notes()->replaying());
        notes()->setReplayTimeoutMs(NoteScribbleManager::kReplayTimeoutMs);
        panel()->hide();
    }

    void onlyTheTopBarStartsADrag()
    {
        panel()->show();
        const QPoint at = panel()->pos();
        QTest::mousePress(panel(), Qt::LeftButton, {}, QPoint(200, 300));
        QVERIFY(!panel()->dragging());
        QTest::mouseRelease(panel(), Qt::LeftButton, {}, QPoint(200, 300));
        QCOMPARE(panel()->pos(), at);
        QTest::mousePress(panel(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(panel()->dragging());
        QVERIFY(panel()->topArea()->isVisible());
        QTest::mouseRelease(panel(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(!panel()->dragging());
        QVERIFY(!panel()->topArea()->isVisible());
        panel()->hide();
    }

    void arrowHidesOneToTwoSecondsAfterItsLastMove()
    {
        NoteBoardPenArrow arrow(&m_window);
        arrow.hide();
        // The once-a-second tick, driven by hand: a tick with a move in it
        // keeps the arrow, the first tick without one hides it.
        arrow.moveTo({5, 5});
        QVERIFY(arrow.isVisible());
        arrow.onTimeOut();
        QVERIFY(arrow.isVisible());
        arrow.moveTo({6, 6});  // moved within the tick: stays
        arrow.onTimeOut();
        QVERIFY(arrow.isVisible());
        arrow.onTimeOut();
        QVERIFY(!arrow.isVisible());
        arrow.moveTo({7, 7});  // a move shows it again
        QVERIFY(arrow.isVisible());

        // On its own clock: hidden by its timer, never before a whole tick
        // has passed after the last move (less a coarse timer's early margin;
        // the upper bound, two ticks, is only as good as the machine's load).
        arrow.onTimeOut();
        arrow.moveTo({8, 8});
        QElapsedTimer sinceMove;
        sinceMove.start();
        QTRY_VERIFY_WITH_TIMEOUT(!arrow.isVisible(), 10000);
        QVERIFY2(sinceMove.elapsed() >= 900, qPrintable(QString::number(sinceMove.elapsed())));
    }

private:
    std::unique_ptr<zortest::TempHome> m_home;
    QWidget m_window;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_noteArea = nullptr;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<QSignalSpy> m_replays;
    QStringList m_toasts;
    QStringList m_tracks;
};

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
