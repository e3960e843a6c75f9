// The page drawing store: maps, undo and redo, echoes of own packets and
// the routing of received packets.

#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "HeapInUse.h"
#include "PayloadCodec.h"
#include "WhiteboardFixtures.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace wbtest;

namespace {

// A codec and a store wired as the main window wires them, and the packets
// the codec sends.
struct Board {
    ManualClockPackage codec;
    GraphicsDataStorage store{&codec};
    SentPackets sent{codec};
    QSignalSpy undoSpy{&store, &GraphicsDataStorage::undoChange};
    QSignalSpy redoSpy{&store, &GraphicsDataStorage::redoChange};

    Board()
    {
        codec.setUserId("stu1");
        store.setUserId("stu1");
        QObject::connect(&codec, &GraphicsDataPackage::sendOriginalData, &store,
                         &GraphicsDataStorage::onSendOriginData);
    }

    PageScribbleData pageData(const char *page = "1", const char *course = "cw")
    {
        bool found = false;
        return store.getPageData(course, page, found);
    }

    // A packet as a peer would send it.
    PacketContent peerPacket(const GraphicsData &d, const QByteArray &user, int msgId)
    {
        PacketContent p;
        p.actionType = d.actionType;
        p.graphicId = d.graphicId;
        p.coursewareId = d.coursewareId;
        p.pageId = d.pageId;
        p.userId = user;
        p.msgId = msgId;
        p.payload = payload::encode(d);
        return p;
    }

    void drawStroke(int id, QVector<QPointF> pts, qint16 kind = GraphicsKind::Pen)
    {
        codec.encode(record(GraphicsAction::Draw, kind, id, StrokePhase::Start, {pts.takeFirst()}));
        while (pts.size() > 1) {
            codec.advance(40);
            codec.encode(record(GraphicsAction::Draw, kind, id, StrokePhase::Move, {pts.takeFirst()}));
        }
        codec.encode(record(GraphicsAction::Draw, kind, id, StrokePhase::End, pts));
    }
};

QList<int> signalValues(const QSignalSpy &spy)
{
    QList<int> v;
    for (const auto &args : spy)
        v.append(args.at(0).toInt());
    return v;
}


// What the board shows of the student's own drawing after each operation:
// strokes (newest last), undone strokes and shapes.
struct BoardModel {
    QList<int> strokes;
    QList<int> undone;
    QSet<int> shapes;
};

// Runs a script of own operations and echoes against a board. Tokens:
// S<n> pen stroke n (start, move, end), R<n> rectangle n, D<n> delete of
// shape n (outside the history, as the board's delete key sends it), U and
// Y pen undo and redo (as the pen layer sends them), C clear, B undo from
// the store's history applied as the board applies it; e<i> the worker
// echoes the packets of operation i (1-based), E echoes every operation not
// echoed yet, A replays every packet of this run again.
void runScript(Board &b, BoardModel &board, const QString &script, bool withEchoes)
{
    QVector<QPair<int, int>> opPackets;  // [first, end) into b.sent.packets
    QSet<int> echoed;
    const auto echo = [&](int op) {
        for (int i = opPackets[op].first; i < opPackets[op].second; ++i)
            b.store.onRecvOriginData(b.sent.packets[i]);
        echoed.insert(op);
    };
    for (const QString &token : script.split(' ', Qt::SkipEmptyParts)) {
        const QChar kind = token.at(0);
        const int n = token.mid(1).toInt();
        if (kind == 'e' || kind == 'E' || kind == 'A') {
            if (!withEchoes)
                continue;
            if (kind == 'e')
                echo(n - 1);
            else if (kind == 'E') {
                for (int op = 0; op < opPackets.size(); ++op)
                    if (!echoed.contains(op))
                        echo(op);
            } else {
                const QVector<PacketContent> all = b.sent.packets;
                for (const PacketContent &p : all)
                    b.store.onRecvOriginData(p);
            }
            continue;
        }
        const int first = b.sent.packets.size();
        GraphicsData del = record(GraphicsAction::Delete, GraphicsKind::Rect, n);
        del.idList = {n};
        switch (kind.toLatin1()) {
        case 'S':
            b.drawStroke(n, {QPointF(n, 0), QPointF(n, 1), QPointF(n, 2)});
            board.strokes.append(n);
            board.undone.clear();
            break;
        case 'R':
            b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, n, StrokePhase::End,
                                  {QPointF(n, n), QPointF(n + 5, n + 5)}));
            board.shapes.insert(n);
            break;
        case 'D':
            b.codec.sendGraphicsData(del, true);
            board.shapes.remove(n);
            break;
        case 'U':
            b.codec.encode(record(GraphicsAction::PenUndo, GraphicsKind::Pen, 0));
            if (!board.strokes.isEmpty())
                board.undone.append(board.strokes.takeLast());
            break;
        case 'Y':
            b.codec.encode(record(GraphicsAction::PenRedo, GraphicsKind::Pen, 0));
            if (!board.undone.isEmpty())
                board.strokes.append(board.undone.takeLast());
            break;
        case 'C':
            b.codec.encode(record(GraphicsAction::Clear, 0, 0));
            board = BoardModel();
            break;
        case 'B': {
            const GraphicsData r = b.store.undo("cw", "1").undoRecord;
            if (r.actionType == GraphicsAction::Draw && r.isPenStroke()) {
                b.codec.encode(record(GraphicsAction::PenUndo, GraphicsKind::Pen, 0));
                if (!board.strokes.isEmpty())
                    board.undone.append(board.strokes.takeLast());
            } else if (r.actionType == GraphicsAction::Draw) {
                b.codec.sendGraphicsData(r, false);
                board.shapes.insert(r.graphicId);
            } else if (r.actionType == GraphicsAction::Delete) {
                del.graphicId = r.graphicId;
                del.idList = {r.graphicId};
                b.codec.sendGraphicsData(del, true);
                board.shapes.remove(r.graphicId);
            }
            break;
        }
        default:
            QTest::qFail(qPrintable("unknown token " + token), __FILE__, __LINE__);
            return;
        }
        opPackets.append({first, b.sent.packets.size()});
    }
}

QList<int> sorted(QList<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

class TestPageStore : public QObject {
    Q_OBJECT
private slots:
    void ownStrokeIsOneEntryWithEveryPointOnce();
    void shapeUndoAndRedo();
    void updateUndoRestoresOldPoints();
    void equalRedoRecordsAreKeptOnce();
    void ownEchoesAddNoSecondUndoEntry();
    void ownReplayFromEarlierSessionIsUndoable();
    void ownOperationsAndEchoes_data();
    void ownOperationsAndEchoes();
    void earlierRunReplayIsStoredOnce();
    void strokePointsMerge_data();
    void strokePointsMerge();
    void longStrokePointsMerge_data();
    void longStrokePointsMerge();
    void clears();
    void clearedPagesGiveTheirMemoryBack();
    void penUndoRedoInMaps();
    void authorRule_data();
    void authorRule();
    void routingByPageAndAuthor();
    void malformedPacketIsDroppedAndNotRouted();
    void savedOwnDataSkipsHistory();
    void unknownPage();
};

void TestPageStore::ownStrokeIsOneEntryWithEveryPointOnce()
{
    Board b;
    b.drawStroke(5, {QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), QPointF(2, 2)});
    QCOMPARE(b.sent.packets.size(), 4);
    const PageScribbleData page = b.pageData();
    QCOMPARE(page.ownStrokes.size(), 1);
    QCOMPARE(page.ownStrokes.value(5).points, (QVector<QPointF>{QPointF(0, 0), QPointF(1, 1), QPointF(2, 2)}));
    QCOMPARE(page.ownStrokes.value(5).phase, qint16(StrokePhase::End));
    QCOMPARE(page.undoList.size(), 1);
    QCOMPARE(signalValues(b.undoSpy), QList<int>{1});
    QCOMPARE(b.sent.records.last().roleType, QByteArray("stu"));
}

void TestPageStore::shapeUndoAndRedo()
{
    Board b;
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 8, StrokePhase::End,
                          {QPointF(1, 1), QPointF(5, 5)}));
    QCOMPARE(b.pageData().ownElements.size(), 1);
    b.undoSpy.clear();

    const UndoEntry e = b.store.undo("cw", "1");
    QCOMPARE(e.undoRecord.actionType, qint16(GraphicsAction::Delete));
    QCOMPARE(e.redoRecord.actionType, qint16(GraphicsAction::Draw));
    QCOMPARE(e.undoRecord.graphicId, 8);
    QCOMPARE(signalValues(b.undoSpy), QList<int>{0});
    QCOMPARE(signalValues(b.redoSpy), QList<int>{1});

    b.undoSpy.clear();
    const UndoEntry r = b.store.redo("cw", "1");
    QCOMPARE(r.redoRecord.graphicId, 8);
    QCOMPARE(signalValues(b.redoSpy), (QList<int>{1, 0}));
    QCOMPARE(signalValues(b.undoSpy), QList<int>{1});
    QCOMPARE(b.store.getUndoCount("cw", "1"), 1);

    // Empty histories give default records and no signal.
    b.store.clearUndo("cw", "1");
    b.undoSpy.clear();
    b.redoSpy.clear();
    QCOMPARE(b.store.undo("cw", "1").undoRecord.actionType, qint16(0));
    QCOMPARE(b.store.redo("cw", "1").redoRecord.actionType, qint16(0));
    QVERIFY(b.undoSpy.isEmpty());
    QVERIFY(b.redoSpy.isEmpty());

    // A delete of a shape is undone by drawing it again.
    b.codec.encode(record(GraphicsAction::Delete, GraphicsKind::Rect, 8));
    QCOMPARE(b.store.undo("cw", "1").undoRecord.actionType, qint16(GraphicsAction::Draw));
}

void TestPageStore::updateUndoRestoresOldPoints()
{
    Board b;
    GraphicsData moved = record(GraphicsAction::Update, GraphicsKind::Line, 3, StrokePhase::Move,
                                {QPointF(10, 10), QPointF(20, 20)});
    moved.oldPoints = {QPointF(0, 0), QPointF(10, 10)};
    b.codec.encode(moved);
    const UndoEntry e = b.store.undo("cw", "1");
    QCOMPARE(e.undoRecord.points, moved.oldPoints);
    QCOMPARE(e.redoRecord.points, moved.points);
    QCOMPARE(b.pageData().ownElements.value(3).points, moved.points);
}

void TestPageStore::equalRedoRecordsAreKeptOnce()
{
    Board b;
    const GraphicsData line = record(GraphicsAction::Draw, GraphicsKind::Line, 2, StrokePhase::End,
                                     {QPointF(0, 0), QPointF(9, 9)});
    GraphicsData a = line, c = line;
    b.store.onSendOriginData(a);
    b.store.onSendOriginData(c);
    QCOMPARE(b.store.getUndoCount("cw", "1"), 2);
    b.store.undo("cw", "1");
    b.store.undo("cw", "1");
    QCOMPARE(b.store.getUndoCount("cw", "1"), 0);
    QCOMPARE(b.store.getRedoCount("cw", "1"), 1);
}

void TestPageStore::ownEchoesAddNoSecondUndoEntry()
{
    Board b;
    b.drawStroke(1, {QPointF(0, 0), QPointF(5, 5), QPointF(6, 6)});
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Ellipse, 2, StrokePhase::End,
                          {QPointF(50, 50), QPointF(60, 40)}));
    QCOMPARE(b.store.getUndoCount("cw", "1"), 2);

    // The worker hands every own packet back.
    QSignalSpy routed(&b.store, &GraphicsDataStorage::remoteDataReceived);
    for (const PacketContent &p : qAsConst(b.sent.packets))
        b.store.onRecvOriginData(p);
    QCOMPARE(routed.size(), b.sent.packets.size());
    QCOMPARE(b.store.getUndoCount("cw", "1"), 2);
    const PageScribbleData page = b.pageData();
    QCOMPARE(page.ownStrokes.value(1).points.size(), 3);
    QCOMPARE(page.ownElements.size(), 1);
    QVERIFY(page.otherStrokes.isEmpty());

    // One undo takes back exactly the ellipse, the next the stroke.
    QCOMPARE(b.store.undo("cw", "1").redoRecord.graphicId, 2);
    QCOMPARE(b.store.undo("cw", "1").redoRecord.graphicId, 1);
    QCOMPARE(b.store.getUndoCount("cw", "1"), 0);
    QCOMPARE(b.store.getRedoCount("cw", "1"), 2);

    // Undoing a shape sends its delete outside the history; its echo must
    // not come back as a new undoable step.
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 5, StrokePhase::End, {QPointF(9, 9)}));
    QCOMPARE(b.store.undo("cw", "1").undoRecord.actionType, qint16(GraphicsAction::Delete));
    GraphicsData removal = record(GraphicsAction::Delete, GraphicsKind::Rect, 5);
    removal.idList = {5};
    b.codec.sendGraphicsData(removal, false);
    b.store.onRecvOriginData(b.sent.packets.last());
    QCOMPARE(b.store.getUndoCount("cw", "1"), 0);
    QVERIFY(!b.pageData().ownElements.contains(5));

    // An echoed own clear does not wipe the history of an edit made after it.
    b.codec.encode(record(GraphicsAction::Clear, 0, 0));
    const PacketContent clearPacket = b.sent.packets.last();
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 3, StrokePhase::End, {QPointF(1, 1)}));
    b.store.onRecvOriginData(clearPacket);
    QCOMPARE(b.store.getUndoCount("cw", "1"), 1);
}

void TestPageStore::ownReplayFromEarlierSessionIsUndoable()
{
    Board b;
    const GraphicsData rect = record(GraphicsAction::Draw, GraphicsKind::Rect, 4, StrokePhase::End,
                                     {QPointF(1, 1), QPointF(3, 3)});
    b.store.onRecvOriginData(b.peerPacket(rect, "stu1", 7));
    QCOMPARE(b.store.getUndoCount("cw", "1"), 1);
    QCOMPARE(b.pageData().ownElements.value(4).roleType, QByteArray("stu"));
    // The same packet again is an echo of what is now known.
    b.store.onRecvOriginData(b.peerPacket(rect, "stu1", 7));
    QCOMPARE(b.store.getUndoCount("cw", "1"), 1);
    // And the next own packet continues after it.
    b.codec.encode(record(GraphicsAction::Delete, GraphicsKind::Rect, 4));
    QCOMPARE(b.sent.packets.last().msgId, 8);
}

void TestPageStore::ownOperationsAndEchoes_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("three strokes, echoes, an undo and its echo") << "S1 S2 S3 E U E";
    QTest::newRow("clear echoed after a newer shape") << "R1 C R2 e2";
    QTest::newRow("clear echoed after newer strokes and shapes") << "S1 C S2 R3 e1 e2";
    QTest::newRow("stroke echoed after its undo") << "S1 S2 U e1 e2";
    QTest::newRow("undo echoed before the strokes") << "S1 S2 U e3 e1 e2";
    QTest::newRow("undo and redo, echoes in reverse") << "S1 S2 U Y e4 e3 e2 e1";
    QTest::newRow("two undos, one redo, echoes in order") << "S1 S2 S3 U U Y E";
    QTest::newRow("this run replayed after a reconnect") << "S1 R2 S3 U E A";
    QTest::newRow("shape undone from history, draw echoed late") << "R1 R2 B e1 e2 e3";
    QTest::newRow("shapes undone from history, echoes between") << "R1 R2 B E B E";
    QTest::newRow("history undo of a stroke") << "S1 R2 S3 B B E";
    QTest::newRow("delete echoed after the shape is drawn again") << "R1 D1 R1 e2 e3";
}

void TestPageStore::ownOperationsAndEchoes()
{
    QFETCH(QString, script);
    Board withEchoes;
    BoardModel board;
    runScript(withEchoes, board, script, true);
    Board alone;
    BoardModel boardAlone;
    runScript(alone, boardAlone, script, false);

    const PageScribbleData page = withEchoes.pageData();
    QCOMPARE(page.ownStrokes.keys(), sorted(board.strokes));
    QCOMPARE(page.ownUndoneStrokes.keys(), sorted(board.undone));
    QCOMPARE(sorted(page.ownElements.keys()), sorted(board.shapes.values()));
    for (const GraphicsData &stroke : page.ownStrokes)
        QCOMPARE(stroke.points.size(), 3);

    // The same operations without echoes leave the same page and histories.
    const PageScribbleData expected = alone.pageData();
    QCOMPARE(page.ownStrokes.keys(), expected.ownStrokes.keys());
    QCOMPARE(page.ownUndoneStrokes.keys(), expected.ownUndoneStrokes.keys());
    QCOMPARE(page.ownElements.keys(), expected.ownElements.keys());
    QCOMPARE(page.undoList.size(), expected.undoList.size());
    QCOMPARE(page.redoList.size(), expected.redoList.size());
}

void TestPageStore::earlierRunReplayIsStoredOnce()
{
    Board b;
    // This run draws on the page before the replay of an earlier run comes:
    // its first packet has the number the earlier run's first packet had.
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 20, StrokePhase::End, {QPointF(20, 20)}));
    QCOMPARE(b.sent.packets.first().msgId, 1);

    QVector<PacketContent> earlier;
    int msgId = 0;
    const auto earlierPacket = [&](const GraphicsData &d) {
        PacketContent p = b.peerPacket(d, "stu1", ++msgId);
        p.timestamp = 1000 + msgId;
        earlier.append(p);
    };
    earlierPacket(record(GraphicsAction::Draw, GraphicsKind::Rect, 5, StrokePhase::End, {QPointF(5, 5)}));
    earlierPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 1, StrokePhase::Start, {QPointF(1, 1)}));
    earlierPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 1, StrokePhase::End, {QPointF(1, 2)}));
    earlierPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 2, StrokePhase::End, {QPointF(2, 2)}));
    const auto replay = [&] {
        for (const PacketContent &p : qAsConst(earlier))
            b.store.onRecvOriginData(p);
    };

    replay();
    // The student takes back the newest stroke; then a reconnect replays
    // the earlier run again, which must not bring the stroke back.
    b.codec.encode(record(GraphicsAction::PenUndo, GraphicsKind::Pen, 0));
    replay();

    const PageScribbleData page = b.pageData();
    QCOMPARE(page.ownStrokes.keys(), QList<int>{1});
    QCOMPARE(page.ownStrokes.value(1).points, (QVector<QPointF>{QPointF(1, 1), QPointF(1, 2)}));
    QCOMPARE(page.ownUndoneStrokes.keys(), QList<int>{2});
    QCOMPARE(page.ownElements.keys(), (QList<int>{5, 20}));
    // This run's shape, the earlier shape and the two earlier strokes.
    QCOMPARE(page.undoList.size(), 4);
}

void TestPageStore::strokePointsMerge_data()
{
    // Points a stored stroke holds, a piece that arrives, the points after.
    QTest::addColumn<QVector<QPointF>>("held");
    QTest::addColumn<QVector<QPointF>>("piece");
    QTest::addColumn<QVector<QPointF>>("after");
    const QPointF a(3, 4), b(5.5, -2.25), c(-7, 0);
    QTest::newRow("new points appended in order") << QVector<QPointF>{a} << QVector<QPointF>{b, c}
                                                  << QVector<QPointF>{a, b, c};
    QTest::newRow("points held already are skipped") << QVector<QPointF>{a, b} << QVector<QPointF>{b, c, a}
                                                     << QVector<QPointF>{a, b, c};
    QTest::newRow("a point twice in one piece is kept once") << QVector<QPointF>{a} << QVector<QPointF>{c, c}
                                                             << QVector<QPointF>{a, c};
    QTest::newRow("fuzzy-equal across a unit edge") << QVector<QPointF>{QPointF(1.0, 2.0)}
                                                    << QVector<QPointF>{QPointF(1.0 - 1e-13, 2.0 + 1e-13)}
                                                    << QVector<QPointF>{QPointF(1.0, 2.0)};
    QTest::newRow("close but not equal") << QVector<QPointF>{QPointF(1.0, 2.0)} << QVector<QPointF>{QPointF(1.0001, 2.0)}
                                         << QVector<QPointF>{QPointF(1.0, 2.0), QPointF(1.0001, 2.0)};
    QTest::newRow("zero and a tiny value") << QVector<QPointF>{QPointF(0, 0)} << QVector<QPointF>{QPointF(1e-13, -1e-13)}
                                           << QVector<QPointF>{QPointF(0, 0)};
}

void TestPageStore::strokePointsMerge()
{
    QFETCH(QVector<QPointF>, held);
    QFETCH(QVector<QPointF>, piece);
    QFETCH(QVector<QPointF>, after);
    Board b;
    b.store.onRecvOriginData(
        b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 4, StrokePhase::Start, held), "t9", 1));
    b.store.onRecvOriginData(
        b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 4, StrokePhase::Move, piece), "t9", 2));
    QCOMPARE(b.pageData().otherStrokes.value(4).points, after);

    // A point that is not a number never equals one held: always appended.
    const QPointF odd(std::numeric_limits<double>::quiet_NaN(), 1);
    b.store.onRecvOriginData(
        b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 4, StrokePhase::End, {odd, odd}), "t9", 3));
    QCOMPARE(b.pageData().otherStrokes.value(4).points.size(), after.size() + 2);
}

void TestPageStore::longStrokePointsMerge_data()
{
    // Pieces of one received stroke (the first is its start); the stroke
    // grows past what is searched directly, so later pieces go through its
    // cells. The points must end as a plain search would leave them.
    QTest::addColumn<QVector<QVector<QPointF>>>("pieces");
    auto run = [](int from, int to, double y = 0) {
        QVector<QPointF> pts;
        for (int i = from; i < to; ++i)
            pts.append(QPointF(i * 0.5, y + i % 7));
        return pts;
    };
    QVector<QVector<QPointF>> overlapping;
    for (int k = 0; k < 12; ++k)
        overlapping.append(run(k * 10 == 0 ? 0 : k * 10 - 1, k * 10 + 10));  // repeats the last point
    QTest::newRow("pieces repeating the previous piece's last point") << overlapping;

    QVector<QVector<QPointF>> twice = overlapping;
    twice += overlapping;
    QTest::newRow("the whole stroke delivered twice") << twice;

    // Whole numbers sit on cell edges; their fuzzy-equal neighbours fall
    // into the cell beside them.
    QVector<QPointF> edges, nearEdges;
    for (int i = 0; i < 80; ++i) {
        edges.append(QPointF(i, -i));
        nearEdges.append(QPointF(i * (1 - 1e-14) - 1e-13, -i * (1 + 1e-14) - 1e-13));
    }
    QTest::newRow("fuzzy-equal points across cell edges") << QVector<QVector<QPointF>>{edges, nearEdges};

    // The cells are built when a piece would take the stroke past the plain
    // search, even if every point of it is held already; points added after
    // that must be found again.
    QTest::newRow("cells built by a piece of repeats")
        << QVector<QVector<QPointF>>{run(0, 40), run(0, 30), run(40, 50), run(40, 50, 0), run(45, 55)};
}

void TestPageStore::longStrokePointsMerge()
{
    QFETCH(QVector<QVector<QPointF>>, pieces);
    QVector<QPointF> expected;
    for (const QVector<QPointF> &piece : qAsConst(pieces)) {
        for (const QPointF &pt : piece) {
            if (!expected.contains(pt))
                expected.append(pt);
        }
    }
    Board b;
    int msgId = 0;
    for (const QVector<QPointF> &piece : qAsConst(pieces)) {
        const qint16 phase = msgId == 0 ? StrokePhase::Start : StrokePhase::Move;
        b.store.onRecvOriginData(
            b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Pen, 4, phase, piece), "t9", ++msgId));
    }
    QCOMPARE(b.pageData().otherStrokes.value(4).points, expected);
}

void TestPageStore::clears()
{
    Board b;
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 1, StrokePhase::End, {QPointF(1, 1)}));
    b.store.onRecvOriginData(b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Line, 2,
                                                 StrokePhase::End, {QPointF(2, 2)}),
                                          "t9", 1));
    b.store.undo("cw", "1");
    b.codec.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 3, StrokePhase::End, {QPointF(1, 1)}));
    QCOMPARE(b.store.getUndoCount("cw", "1"), 1);
    QCOMPARE(b.store.getRedoCount("cw", "1"), 1);

    // The teacher's clear empties both parties' maps, not the histories.
    b.store.onRecvOriginData(b.peerPacket(record(GraphicsAction::Clear, 0, 0), "t9", 2));
    PageScribbleData page = b.pageData();
    QVERIFY(page.ownElements.isEmpty());
    QVERIFY(page.otherElements.isEmpty());
    QCOMPARE(page.undoList.size(), 1);
    QCOMPARE(page.redoList.size(), 1);

    // An own clear empties the histories as well.
    b.undoSpy.clear();
    b.redoSpy.clear();
    b.codec.encode(record(GraphicsAction::Clear, 0, 0));
    page = b.pageData();
    QVERIFY(page.undoList.isEmpty());
    QVERIFY(page.redoList.isEmpty());
    QCOMPARE(signalValues(b.undoSpy), QList<int>{0});
    QCOMPARE(signalValues(b.redoSpy), QList<int>{0});
}

void TestPageStore::clearedPagesGiveTheirMemoryBack()
{
    // The teacher fills a page and wipes it, round after round, as a long
    // lesson does: what a wipe clears is freed, nothing stays per stroke.
    Board b;
    int msgId = 0, id = 0;
    auto round = [&] {
        for (int s = 0; s < 600; ++s) {
            const double x = s % 800, y = s % 600;
            ++id;
            b.store.onRecvOriginData(b.peerPacket(
                record(GraphicsAction::Draw, GraphicsKind::Pen, id, StrokePhase::Start, {QPointF(x, y)}), "t9", ++msgId));
            b.store.onRecvOriginData(b.peerPacket(
                record(GraphicsAction::Draw, GraphicsKind::Pen, id, StrokePhase::Move,
                       {QPointF(x + 1, y + 1), QPointF(x + 2, y + 3), QPointF(x + 3, y + 5), QPointF(x + 4, y + 7)}),
                "t9", ++msgId));
            b.store.onRecvOriginData(b.peerPacket(
                record(GraphicsAction::Draw, GraphicsKind::Pen, id, StrokePhase::End, {QPointF(x + 5, y + 9)}), "t9",
                ++msgId));
        }
        QCOMPARE(b.pageData().otherStrokes.size(), 600);
        b.store.onRecvOriginData(b.peerPacket(record(GraphicsAction::Clear, 0, ++id), "t9", ++msgId));
        QVERIFY(b.pageData().otherStrokes.isEmpty());
    };
    const long grown = zortest::heapKeptByRepeats(round);
    // A round holds some 600 strokes' worth (hundreds of kilobytes) until its wipe.
    QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 bytes kept after five wiped rounds").arg(grown)));
}

void TestPageStore::penUndoRedoInMaps()
{
    Board b;
    const auto teacherStroke = [&](int id, int msgId) {
        b.store.onRecvOriginData(b.peerPacket(
            record(GraphicsAction::Draw, GraphicsKind::Pen, id, StrokePhase::Start, {QPointF(id, id)}), "t9",
            msgId));
    };
    const auto teacher = [&](qint16 action, int msgId) {
        b.store.onRecvOriginData(b.peerPacket(record(action, GraphicsKind::Pen, 0), "t9", msgId));
    };

    teacher(GraphicsAction::PenRedo, 1);  // nothing undone: no change
    QVERIFY(b.pageData().otherStrokes.isEmpty());
    teacherStroke(1, 2);
    teacherStroke(2, 3);
    teacherStroke(3, 4);
    teacher(GraphicsAction::PenUndo, 5);  // newest (largest id) goes
    teacher(GraphicsAction::PenUndo, 6);
    PageScribbleData page = b.pageData();
    QCOMPARE(page.otherStrokes.keys(), QList<int>{1});
    QCOMPARE(page.otherUndoneStrokes.keys(), (QList<int>{2, 3}));
    teacher(GraphicsAction::PenRedo, 7);  // oldest undone comes back
    page = b.pageData();
    QCOMPARE(page.otherStrokes.keys(), (QList<int>{1, 2}));
    QCOMPARE(page.otherUndoneStrokes.keys(), QList<int>{3});
    teacherStroke(4, 8);  // a new stroke drops what was undone
    page = b.pageData();
    QVERIFY(page.otherUndoneStrokes.isEmpty());
    QCOMPARE(page.otherStrokes.value(4).phase, qint16(StrokePhase::End));
    QCOMPARE(page.otherStrokes.value(4).roleType, QByteArray("tea"));
    QVERIFY(page.ownStrokes.isEmpty());
    QCOMPARE(b.store.getUndoCount("cw", "1"), 0);
}

void TestPageStore::authorRule_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("role");
    QTest::newRow("user 0, kind 14") << QByteArray("0") << 14 << 1;
    QTest::newRow("user 0, pen") << QByteArray("0") << 1 << 0;
    QTest::newRow("user 0, rect") << QByteArray("0") << 7 << 0;
    QTest::newRow("own, kind 14") << QByteArray("stu1") << 14 << 1;
    QTest::newRow("own, pen") << QByteArray("stu1") << 1 << 0;
    QTest::newRow("teacher, kind 14") << QByteArray("t9") << 14 << 1;
    QTest::newRow("teacher, pen") << QByteArray("t9") << 1 << 1;
    QTest::newRow("teacher, text") << QByteArray("t9") << 11 << 1;
}

void TestPageStore::authorRule()
{
    QFETCH(QByteArray, user);
    QFETCH(int, kind);
    QFETCH(int, role);
    QCOMPARE(GraphicsDataStorage::drawRole(user, "stu1", kind), role);

    // Through the store: drawn with that role, stored by author.
    Board b;
    QSignalSpy routed(&b.store, &GraphicsDataStorage::remoteDataReceived);
    b.store.onRecvOriginData(b.peerPacket(
        record(GraphicsAction::Draw, qint16(kind), 6, StrokePhase::End, {QPointF(1, 1)}), user, 1));
    QCOMPARE(routed.size(), 1);
    QCOMPARE(routed.at(0).at(0).toInt(), role);
    QCOMPARE(routed.at(0).at(2).toBool(), false);
    const GraphicsData drawn = routed.at(0).at(1).value<GraphicsData>();
    QCOMPARE(drawn.roleType, user == "stu1" ? QByteArray("stu") : QByteArray("tea"));

    // User "0" draws on the own layer but is stored as the other party.
    const bool own = user == "stu1";
    const PageScribbleData page = b.pageData();
    QCOMPARE(page.ownElements.size() + page.ownStrokes.size(), own ? 1 : 0);
    QCOMPARE(page.otherElements.size() + page.otherStrokes.size(), own ? 0 : 1);
}

void TestPageStore::routingByPageAndAuthor()
{
    Board b;
    QSignalSpy notes(&b.store, &GraphicsDataStorage::noteDataReceived);
    QSignalSpy pages(&b.store, &GraphicsDataStorage::remoteDataReceived);
    const GraphicsData stroke = record(GraphicsAction::Draw, GraphicsKind::Pen, 1, StrokePhase::End,
                                       {QPointF(1, 1)}, "3", "note_42");
    b.store.onRecvOriginData(b.peerPacket(stroke, "t9", 1));
    b.store.onRecvOriginData(b.peerPacket(stroke, "stu1", 1));
    GraphicsData courseware = stroke;
    courseware.coursewareId = "Note_1";  // the prefix is case-sensitive
    b.store.onRecvOriginData(b.peerPacket(courseware, "t9", 1));

    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).at(0).toInt(), 1);
    QCOMPARE(notes.at(1).at(0).toInt(), 0);
    QCOMPARE(pages.size(), 1);
    bool found = false;
    QCOMPARE(b.store.getPageData("note_42", "3", found).otherStrokes.size(), 1);
    QVERIFY(found);

    // A laser position is drawn but not stored.
    GraphicsData laser = record(GraphicsAction::Laser, GraphicsKind::Pen, 0, StrokePhase::Move,
                                {QPointF(5, 5)}, "9");
    PacketContent lp = b.peerPacket(laser, "t9", 1);
    lp.payload = payload::encode(record(GraphicsAction::Draw, GraphicsKind::Pen, 0, StrokePhase::Move,
                                        {QPointF(5, 5)}));
    b.store.onRecvOriginData(lp);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.last().at(1).value<GraphicsData>().points, QVector<QPointF>{QPointF(5, 5)});
    const PageScribbleData page = b.store.getPageData("cw", "9", found);
    QVERIFY(page.otherStrokes.isEmpty() && page.otherElements.isEmpty());

    // Ids that read the same once joined with "_" are still two pages.
    b.store.onRecvOriginData(b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Rect, 7, StrokePhase::End,
                                                 {QPointF(1, 1)}, "b_c", "a"), "t9", 1));
    b.store.onRecvOriginData(b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Rect, 8, StrokePhase::End,
                                                 {QPointF(2, 2)}, "c", "a_b"), "t9", 1));
    QCOMPARE(b.store.getPageData("a", "b_c", found).otherElements.keys(), QList<int>{7});
    QCOMPARE(b.store.getPageData("a_b", "c", found).otherElements.keys(), QList<int>{8});
    QCOMPARE(b.store.getMsgId("a_b", "c", false), 1);
}

void TestPageStore::malformedPacketIsDroppedAndNotRouted()
{
    Board b;
    QSignalSpy pages(&b.store, &GraphicsDataStorage::remoteDataReceived);
    PacketContent p = b.peerPacket(record(GraphicsAction::Draw, GraphicsKind::Line, 1, StrokePhase::End,
                                          {QPointF(1, 1), QPointF(2, 2)}),
                                   "t9", 5);
    p.payload.chop(3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped packet with malformed payload"));
    b.store.onRecvOriginData(p);
    QVERIFY(pages.isEmpty());
    bool found = true;
    b.store.getPageData("cw", "1", found);
    QVERIFY(!found);
    QCOMPARE(b.store.recvPacketContent(p).actionType, qint16(0));
    QCOMPARE(b.store.getMsgId("cw", "1", false), 0);
}

void TestPageStore::savedOwnDataSkipsHistory()
{
    GraphicsDataStorage &store = *GraphicsDataStorage::instance();
    GraphicsDataPackage::instance()->sendGraphicsData(
        record(GraphicsAction::Draw, GraphicsKind::Rect, 77, StrokePhase::End, {QPointF(1, 1)}, "saved"), true);
    bool found = false;
    const PageScribbleData &page = store.getPageData("cw", "saved", found);
    QVERIFY(found);
    QCOMPARE(page.ownElements.value(77).roleType, QByteArray("stu"));
    QVERIFY(page.undoList.isEmpty());
}

void TestPageStore::unknownPage()
{
    Board b;
    bool found = true;
    const PageScribbleData &page = b.store.getPageData("never", "seen", found);
    QVERIFY(!found);
    QVERIFY(page.ownElements.isEmpty() && page.undoList.isEmpty());
    QCOMPARE(b.store.getRedoCount("never", "seen"), 0);
    b.store.getPageData("never", "seen", found);
    QVERIFY(found);  // the count created it
}

QTEST_GUILESS_MAIN(TestPageStore)
#include "tst_pagestore.moc"
