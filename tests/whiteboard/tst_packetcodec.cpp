// The whiteboard record, its payload bytes and the packet codec.

#include "DateTime.h"
#include "GraphicsDataPackage.h"
#include "PayloadCodec.h"
#include "WhiteboardFixtures.h"

#include <QJsonDocument>
#include <QtTest>

using namespace wbtest;

class TestPacketCodec : public QObject {
    Q_OBJECT
private slots:
    void payloadBytes_data();
    void payloadBytes();
    void roundTrip_data();
    void roundTrip();
    void headerAndEmptyPayloads();
    void msgIdsPerPageAndAuthor();
    void imageUrl_data();
    void imageUrl();
    void everyTruncationFailsCleanly_data();
    void everyTruncationFailsCleanly();
    void impossibleCountsAreRejectedWithoutAllocation_data();
    void impossibleCountsAreRejectedWithoutAllocation();
    void trailingBytesAreIgnored();
    void strokeThrottle();
    void strokeMoveAfterIntervalLeavesAtOnce();
    void otherRecordsLeaveAtOnce();
    void elementJson_data();
    void elementJson();
};

void TestPacketCodec::payloadBytes_data()
{
    QTest::addColumn<GraphicsData>("data");
    QTest::addColumn<QByteArray>("hex");

    GraphicsData del = record(GraphicsAction::Delete, GraphicsKind::Rect, 0);
    del.idList = {4, 9};
    QTest::newRow("delete 4 and 9") << del << QByteArray("000000020000000400000009");

    const GraphicsData line = record(GraphicsAction::Draw, GraphicsKind::Line, 7, StrokePhase::End,
                                     {QPointF(1.5, -2)});
    QTest::newRow("line")
        << line
        << QByteArray("0003" "000003c0" "000002d0" "0003" "0000" "00112233" "0002"
                      "00000001" "3ff8000000000000" "c000000000000000");

    GraphicsData text = record(GraphicsAction::Update, GraphicsKind::Text, 8, StrokePhase::End, {});
    text.text = "hi";
    text.fontSize = 16;
    text.contentY = 5;
    QTest::newRow("text box")
        << text
        << QByteArray("000b" "000003c0" "000002d0" "0003" "0000" "00112233" "0002"
                      "00000000" "00000002" "6869" "0010" "0005");

    // Images leave without their address; only peers send one.
    GraphicsData image = record(GraphicsAction::Draw, GraphicsKind::Image, 9, StrokePhase::End, {});
    image.url = "http://x/y.png";
    QTest::newRow("image without url")
        << image << QByteArray("000d" "000003c0" "000002d0" "0003" "0000" "00112233" "0002" "00000000");

    for (qint16 action : {GraphicsAction::PenRedo, GraphicsAction::PenUndo, GraphicsAction::Clear,
                          GraphicsAction::Laser}) {
        QTest::addRow("action %d is empty", action)
            << record(action, GraphicsKind::Pen, 1, StrokePhase::End, {QPointF(1, 1)}) << QByteArray();
    }
}

void TestPacketCodec::payloadBytes()
{
    QFETCH(GraphicsData, data);
    QFETCH(QByteArray, hex);
    QCOMPARE(payload::encode(data).toHex(), hex);
}

void TestPacketCodec::roundTrip_data()
{
    QTest::addColumn<GraphicsData>("data");
    QTest::newRow("pen piece") << record(GraphicsAction::Draw, GraphicsKind::Pen, 1, StrokePhase::Move,
                                         {QPointF(0.25, 10), QPointF(1e6, -3.75)});
    GraphicsData upd = record(GraphicsAction::Update, GraphicsKind::Ellipse, 2, StrokePhase::End,
                              {QPointF(100, 100), QPointF(130, 80)});
    upd.auxValue = -7;
    upd.roleType = "stu";
    upd.oldPoints = {QPointF(1, 1), QPointF(2, 2)};
    QTest::newRow("update with aux value") << upd;
    GraphicsData text = record(GraphicsAction::Draw, GraphicsKind::Text, 3, StrokePhase::End,
                               {QPointF(1, 2), QPointF(3, 4)});
    text.text = QString::fromUtf8("数学 ok").toUtf8();
    text.fontSize = 24;
    text.contentY = -12;
    QTest::newRow("text box") << text;
    GraphicsData del = record(GraphicsAction::Delete, GraphicsKind::Line, 0);
    del.idList = {1, -2, 2147483647};
    QTest::newRow("delete") << del;
}

void TestPacketCodec::roundTrip()
{
    QFETCH(GraphicsData, data);
    GraphicsDataPackage pkg;
    pkg.setUserId("me");
    const PacketContent p = pkg.encodePacketContentImpl(data);
    bool ok = false;
    const GraphicsData back = pkg.decodePacketContent(p, &ok);
    QVERIFY(ok);
    if (data.actionType == GraphicsAction::Delete) {
        QCOMPARE(back.idList, data.idList);
        QCOMPARE(back.graphicId, data.graphicId);
        return;
    }
    // The author mark and the points before an update never travel.
    GraphicsData expected = data;
    expected.roleType.clear();
    expected.oldPoints.clear();
    compareRecords(back, expected);
}

void TestPacketCodec::headerAndEmptyPayloads()
{
    GraphicsDataPackage pkg;
    pkg.setUserId("u42");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const PacketContent p = pkg.encodePacketContentImpl(record(GraphicsAction::Clear, 0, 5));
    QCOMPARE(p.actionType, qint16(6));
    QCOMPARE(p.head1, 0u);
    QCOMPARE(p.head2, 0u);
    QCOMPARE(p.head3, qint16(1));
    QCOMPARE(p.graphicId, 5);
    QCOMPARE(p.userId, QByteArray("u42"));
    QVERIFY(p.payload.isEmpty());
    QVERIFY(p.timestamp >= before - 1000 && p.timestamp <= QDateTime::currentMSecsSinceEpoch() + 1000);

    // Stamped with the server clock, not the local one.
    const qint64 server = before - 3600 * 1000;
    DateTime::instance()->setServerTime(server);
    const qint64 stamped = pkg.encodePacketContentImpl(record(GraphicsAction::Clear, 0, 5)).timestamp;
    QVERIFY2(stamped >= server && stamped < server + 60 * 1000, qPrintable(QString::number(stamped - server)));

    // A clear's record carries only the header fields, even if bytes follow.
    PacketContent withJunk = p;
    withJunk.payload = QByteArray(64, '\x7f');
    bool ok = false;
    const GraphicsData d = pkg.decodePacketContent(withJunk, &ok);
    QVERIFY(ok);
    QCOMPARE(d.actionType, qint16(6));
    QCOMPARE(d.graphicId, 5);
    QCOMPARE(d.graphicsType, qint16(0));
    QVERIFY(d.points.isEmpty());

    // An unknown action yields the header fields only.
    PacketContent unknown = p;
    unknown.actionType = 77;
    unknown.payload = QByteArray(40, '\x01');
    const GraphicsData u = pkg.decodePacketContent(unknown, &ok);
    QVERIFY(ok);
    QCOMPARE(u.actionType, qint16(77));
    QCOMPARE(u.graphicsType, qint16(0));

    QCOMPARE(pkg.decode("anything").actionType, qint16(0));
}

void TestPacketCodec::msgIdsPerPageAndAuthor()
{
    GraphicsDataPackage pkg;
    pkg.setUserId("me");
    const GraphicsData line = record(GraphicsAction::Draw, GraphicsKind::Line, 1);
    QCOMPARE(pkg.encodePacketContentImpl(line).msgId, 1);
    QCOMPARE(pkg.encodePacketContentImpl(line).msgId, 2);
    QCOMPARE(pkg.encodePacketContentImpl(record(GraphicsAction::Draw, GraphicsKind::Line, 1,
                                                StrokePhase::End, {}, "2"))
                 .msgId,
             1);

    // A replayed own packet raises the own number of its page.
    PacketContent replayed = pkg.encodePacketContentImpl(line);
    replayed.msgId = 7;
    pkg.decodePacketContent(replayed);
    QCOMPARE(pkg.encodePacketContentImpl(line).msgId, 8);

    // Others: the highest number is kept, an older packet still decodes.
    PacketContent other = replayed;
    other.userId = "teacher";
    other.msgId = 20;
    pkg.decodePacketContent(other);
    other.msgId = 3;
    bool ok = false;
    const GraphicsData old = pkg.decodePacketContent(other, &ok);
    QVERIFY(ok);
    QCOMPARE(old.graphicId, 1);
    QCOMPARE(pkg.getMsgId("cw", "1", false), 20);
    QCOMPARE(pkg.getMsgId("cw", "1", true), 8);

    // Own flag falls back to the others' number; no entry gives 0.
    other.pageId = "3";
    pkg.decodePacketContent(other);
    QCOMPARE(pkg.getMsgId("cw", "3", true), 3);
    QCOMPARE(pkg.getMsgId("cw", "4", true), 0);

    // A peer's highest possible number does not overflow the next own one.
    replayed.pageId = "5";
    replayed.msgId = std::numeric_limits<qint32>::max();
    pkg.decodePacketContent(replayed);
    QCOMPARE(pkg.encodePacketContentImpl(record(GraphicsAction::Clear, 0, 0, 0, {}, "5")).msgId,
             std::numeric_limits<qint32>::min());
}

void TestPacketCodec::imageUrl_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("http kept") << QByteArray("http://img/a.png") << QByteArray("http://img/a.png");
    QTest::newRow("https kept") << QByteArray("https://img/a.png") << QByteArray("https://img/a.png");
    QTest::newRow("base64 decoded") << QByteArray("ZmlsZTovL2EucG5n") << QByteArray("file://a.png");
    QTest::newRow("case-sensitive") << QByteArray("HTTP") << QByteArray::fromBase64("HTTP");
}

void TestPacketCodec::imageUrl()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, expected);
    GraphicsData img = record(GraphicsAction::Draw, GraphicsKind::Image, 4, StrokePhase::End,
                              {QPointF(0, 0), QPointF(10, 10)});
    QByteArray bytes = payload::encode(img);
    {
        QDataStream s(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        s << wire;
    }
    GraphicsData out;
    QVERIFY(payload::decode(GraphicsAction::Draw, bytes, out));
    QCOMPARE(out.url, expected);
    QCOMPARE(out.points.size(), 2);
}

void TestPacketCodec::everyTruncationFailsCleanly_data()
{
    QTest::addColumn<qint16>("action");
    QTest::addColumn<QByteArray>("full");
    GraphicsData text = record(GraphicsAction::Draw, GraphicsKind::Text, 1, StrokePhase::End,
                               {QPointF(1, 2), QPointF(3, 4)});
    text.text = "abc";
    QTest::newRow("text box") << qint16(GraphicsAction::Draw) << payload::encode(text);
    GraphicsData del = record(GraphicsAction::Delete, 0, 0);
    del.idList = {4, 9, 11};
    QTest::newRow("delete") << qint16(GraphicsAction::Delete) << payload::encode(del);
    QTest::newRow("laser") << qint16(GraphicsAction::Laser)
                           << payload::encode(record(GraphicsAction::Draw, GraphicsKind::Pen, 1,
                                                     StrokePhase::Move, {QPointF(5, 6)}));
}

void TestPacketCodec::everyTruncationFailsCleanly()
{
    QFETCH(qint16, action);
    QFETCH(QByteArray, full);
    GraphicsData whole;
    QVERIFY(payload::decode(action, full, whole));
    for (int len = 1; len < full.size(); ++len) {
        GraphicsData out;
        QVERIFY2(!payload::decode(action, full.left(len), out), qPrintable(QString::number(len)));
        QVERIFY2(out.points.isEmpty() || out.points.size() == whole.points.size(),
                 "a list that fails mid-way is emptied");
        QVERIFY(out.idList.isEmpty());
    }

    // Through the codec the table is not raised by a packet that fails.
    GraphicsDataPackage pkg;
    PacketContent p;
    p.actionType = action;
    p.coursewareId = "c";
    p.pageId = "p";
    p.userId = "peer";
    p.msgId = 9;
    p.payload = full.left(full.size() - 1);
    bool ok = true;
    pkg.decodePacketContent(p, &ok);
    QVERIFY(!ok);
    QCOMPARE(pkg.getMsgId("c", "p", false), 0);
}

void TestPacketCodec::impossibleCountsAreRejectedWithoutAllocation_data()
{
    QTest::addColumn<qint16>("action");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray head = QByteArray::fromHex("0001" "000003c0" "000002d0" "0003" "0000" "00000000" "0001");
    QTest::newRow("points 2^32-1") << qint16(GraphicsAction::Draw)
                                   << head + QByteArray::fromHex("ffffffff") + QByteArray(16, '\0');
    QTest::newRow("points one too many") << qint16(GraphicsAction::Update)
                                         << head + QByteArray::fromHex("00000002") + QByteArray(31, '\0');
    QTest::newRow("ids 2^31-1") << qint16(GraphicsAction::Delete)
                                << QByteArray::fromHex("7fffffff0000000100000002");
    GraphicsData text = record(GraphicsAction::Draw, GraphicsKind::Text, 1, StrokePhase::End, {});
    QByteArray t = payload::encode(text);
    t.chop(2 + 2 + 4);  // text length, fontSize, contentY
    QTest::newRow("text length 2^31") << qint16(GraphicsAction::Draw)
                                      << t + QByteArray::fromHex("80000000") + QByteArray("ab");
}

void TestPacketCodec::impossibleCountsAreRejectedWithoutAllocation()
{
    QFETCH(qint16, action);
    QFETCH(QByteArray, bytes);
    GraphicsData out;
    QVERIFY(!payload::decode(action, bytes, out));
    QVERIFY(out.points.isEmpty());
    QVERIFY(out.idList.isEmpty());
    QVERIFY(out.text.isEmpty());
}

void TestPacketCodec::trailingBytesAreIgnored()
{
    GraphicsData line = record(GraphicsAction::Draw, GraphicsKind::Line, 1, StrokePhase::End,
                               {QPointF(1, 2), QPointF(3, 4)});
    GraphicsData out;
    QVERIFY(payload::decode(GraphicsAction::Draw, payload::encode(line) + "future fields", out));
    QCOMPARE(out.points, line.points);
}

void TestPacketCodec::strokeThrottle()
{
    ManualClockPackage pkg;
    SentPackets sent(pkg);
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Pen, 3, StrokePhase::Start, {QPointF(0, 0)}));
    for (int i = 1; i <= 3; ++i) {
        pkg.advance(6);  // three moves within 20 ms of the start
        GraphicsData move = record(GraphicsAction::Draw, GraphicsKind::Pen, 99, StrokePhase::Move,
                                   {QPointF(i, i)}, "other-page");
        move.color = 0;  // only points and phase of a move are taken
        pkg.encode(move);
    }
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Pen, 3, StrokePhase::End, {QPointF(4, 4)}));

    QCOMPARE(sent.packets.size(), 2);
    QCOMPARE(sent.records.size(), 2);
    QCOMPARE(sent.records[0].phase, qint16(StrokePhase::Start));
    QCOMPARE(sent.records[0].points, QVector<QPointF>{QPointF(0, 0)});
    const GraphicsData &end = sent.records[1];
    QCOMPARE(end.phase, qint16(StrokePhase::End));
    QCOMPARE(end.points, (QVector<QPointF>{QPointF(1, 1), QPointF(2, 2), QPointF(3, 3), QPointF(4, 4)}));
    QCOMPARE(end.graphicId, 3);
    QCOMPARE(end.pageId, QByteArray("1"));
    QCOMPARE(end.color, 0x112233);
    QCOMPARE(sent.packets[0].msgId, 1);
    QCOMPARE(sent.packets[1].msgId, 2);
    GraphicsData onWire;
    QVERIFY(payload::decode(GraphicsAction::Draw, sent.packets[1].payload, onWire));
    QCOMPARE(onWire.points, end.points);
}

void TestPacketCodec::strokeMoveAfterIntervalLeavesAtOnce()
{
    ManualClockPackage pkg;
    SentPackets sent(pkg);
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Eraser, 1, StrokePhase::Start, {QPointF(0, 0)}));
    pkg.advance(10);
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Eraser, 1, StrokePhase::Move, {QPointF(1, 0)}));
    QCOMPARE(sent.packets.size(), 1);
    pkg.advance(20);  // 30 ms since the start was sent
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Eraser, 1, StrokePhase::Move, {QPointF(2, 0)}));
    QCOMPARE(sent.packets.size(), 2);
    QCOMPARE(sent.records[1].phase, qint16(StrokePhase::Move));
    QCOMPARE(sent.records[1].points, (QVector<QPointF>{QPointF(1, 0), QPointF(2, 0)}));

    // The clock restarted at that send: the next move waits again.
    pkg.advance(29);
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Eraser, 1, StrokePhase::Move, {QPointF(3, 0)}));
    QCOMPARE(sent.packets.size(), 2);
    pkg.advance(1);
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Eraser, 1, StrokePhase::Move, {QPointF(4, 0)}));
    QCOMPARE(sent.packets.size(), 3);
    QCOMPARE(sent.records[2].points, (QVector<QPointF>{QPointF(3, 0), QPointF(4, 0)}));
}

void TestPacketCodec::otherRecordsLeaveAtOnce()
{
    ManualClockPackage pkg;
    SentPackets sent(pkg);
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Pen, 1, StrokePhase::Start, {QPointF(0, 0)}));
    pkg.encode(record(GraphicsAction::Draw, GraphicsKind::Rect, 2, StrokePhase::End, {QPointF(1, 1)}));
    pkg.encode(record(GraphicsAction::PenUndo, GraphicsKind::Pen, 0));
    QCOMPARE(sent.packets.size(), 3);
    QCOMPARE(sent.records[1].graphicsType, qint16(GraphicsKind::Rect));
    QCOMPARE(sent.packets[2].actionType, qint16(GraphicsAction::PenUndo));

    // sendGraphicsData: a packet, no record for the store.
    pkg.sendGraphicsData(record(GraphicsAction::Delete, GraphicsKind::Rect, 2), false);
    QCOMPARE(sent.packets.size(), 4);
    QCOMPARE(sent.records.size(), 3);
}

void TestPacketCodec::elementJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<GraphicsData>("expected");

    GraphicsData rect;
    rect.graphicId = 12;
    rect.actionType = 3;
    rect.graphicsType = 7;
    rect.penWidth = 4;
    rect.color = 0xff8000;
    rect.roleType = "stu";
    rect.points = {QPointF(1.5, 2), QPointF(30, 40.25)};
    rect.oldPoints = {QPointF(0, 0), QPointF(10, 10)};
    QTest::newRow("update with old points")
        << QByteArray(R"({"id":12,"actionType":3,"graphicsType":7,"penWidth":4,"color":"#FF8000",)"
                      R"("roleType":"stu","points":"1.5&2#30&40.25","points_old":"0&0#10&10","m_graphId":3})")
        << true << rect;

    GraphicsData drawn = rect;
    drawn.actionType = 4;
    drawn.oldPoints.clear();
    QTest::newRow("draw ignores old points")
        << QByteArray(R"({"id":12,"actionType":4,"graphicsType":7,"penWidth":4,"color":"#ff8000",)"
                      R"("roleType":"stu","points":"1.5&2#30&40.25","points_old":"broken"})")
        << true << drawn;

    GraphicsData text;
    text.actionType = 4;
    text.graphicsType = 11;
    text.text = QString::fromUtf8("答案").toUtf8();
    text.fontSize = 18;
    text.contentY = 6;
    QTest::newRow("text box") << QString::fromUtf8(
        R"({"actionType":4,"graphicsType":11,"text":"答案","fontsize":18,"contentY":6,"color":"red"})")
                                     .toUtf8()
                              << true << text;

    GraphicsData notText;
    notText.graphicsType = 7;
    QTest::newRow("text only for text boxes")
        << QByteArray(R"({"graphicsType":7,"text":"x","fontsize":18})") << true << notText;

    QTest::newRow("point with three parts") << QByteArray(R"({"points":"1&2#3&4&5"})") << false
                                            << GraphicsData();
    QTest::newRow("point with one part") << QByteArray(R"({"points":"1&2#3"})") << false << GraphicsData();
    QTest::newRow("empty object") << QByteArray("{}") << true << GraphicsData();
}

void TestPacketCodec::elementJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(GraphicsData, expected);
    bool ok = !valid;
    const GraphicsData d = GraphicsData::fromElementJson(QJsonDocument::fromJson(json).object(), &ok);
    QCOMPARE(ok, valid);
    if (!valid)
        return;
    compareRecords(d, expected);
}

QTEST_GUILESS_MAIN(TestPacketCodec)
#include "tst_packetcodec.moc"
