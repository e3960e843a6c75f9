// The scribble link's frames: every frame type survives the writer and the
// reader, a stream cut anywhere reads the same, and hostile lengths or
// bodies end the stream without allocating for them.

#include "InkWire.h"

#include <QtEndian>
#include <QtTest>

using inkwire::Frame;
using inkwire::FrameReader;
using inkwire::FrameType;

Q_DECLARE_METATYPE(inkwire::Frame)

namespace {

PacketContent samplePacket()
{
    PacketContent p;
    p.actionType = 4;
    p.head1 = 0xA1B2C3D4u;
    p.head2 = 7;
    p.head3 = -2;
    p.msgId = 42;
    p.graphicId = -9;
    p.timestamp = 1700000000123LL;
    p.coursewareId = "cw-1";
    p.pageId = "3";
    p.userId = "3001";
    p.payload = QByteArray("\x00\x01\xff\x00", 4);
    return p;
}

void comparePackets(const PacketContent &a, const PacketContent &b)
{
    QCOMPARE(a.actionType, b.actionType);
    QCOMPARE(a.head1, b.head1);
    QCOMPARE(a.head2, b.head2);
    QCOMPARE(a.head3, b.head3);
    QCOMPARE(a.msgId, b.msgId);
    QCOMPARE(a.graphicId, b.graphicId);
    QCOMPARE(a.timestamp, b.timestamp);
    QCOMPARE(a.coursewareId, b.coursewareId);
    QCOMPARE(a.pageId, b.pageId);
    QCOMPARE(a.userId, b.userId);
    QCOMPARE(a.payload, b.payload);
}

QByteArray lengthPrefix(quint32 n)
{
    QByteArray b(4, '\0');
    qToBigEndian(n, b.data());
    return b;
}

}  // namespace

class TestInkWire : public QObject {
    Q_OBJECT
private slots:
    void framesRoundTrip_data();
    void framesRoundTrip();
    void streamCutAnywhereReadsTheSame();
    void badStreamsFail_data();
    void badStreamsFail();
    void oversizePacketIsNotWritten();
    void signatureIsMd5OfPlanStudentAndSecret();
};

void TestInkWire::framesRoundTrip_data()
{
    QTest::addColumn<Frame>("frame");
    Frame login;
    login.type = FrameType::Login;
    login.login.userId = "3001";
    login.login.liveId = "1001";
    login.login.planUserId = "10013001";
    login.login.teacherId = "2001";
    login.login.signature = "fc80e5a18d9ceb523126902108719dc9";
    login.login.version = "1.6.8";
    login.login.writeConfig = "{\"a\":1}";
    login.login.scribbleText2 = QStringLiteral("笔迹");
    QTest::newRow("login") << login;
    Frame reply;
    reply.type = FrameType::LoginReply;
    reply.code = inkwire::LoginBadSignature;
    reply.text = "bad signature";
    QTest::newRow("login reply") << reply;
    Frame packet;
    packet.type = FrameType::Packet;
    packet.packet = samplePacket();
    QTest::newRow("packet") << packet;
    Frame replay;
    replay.type = FrameType::Replay;
    replay.code = 1;
    replay.coursewareId = "note_1001";
    replay.pageId = "2";
    replay.msgId = 17;
    QTest::newRow("replay from a message id") << replay;
    Frame replayPacket = packet;
    replayPacket.type = FrameType::ReplayPacket;
    replayPacket.code = 1;
    QTest::newRow("replay packet") << replayPacket;
    Frame end;
    end.type = FrameType::ReplayEnd;
    end.code = 0;
    end.coursewareId = "cw";
    end.pageId = "1";
    QTest::newRow("replay end") << end;
    Frame close;
    close.type = FrameType::Close;
    QTest::newRow("close (empty body)") << close;
    Frame kick;
    kick.type = FrameType::KickOut;
    kick.text = "logged in elsewhere";
    QTest::newRow("kick-out") << kick;
}

void TestInkWire::framesRoundTrip()
{
    QFETCH(Frame, frame);
    const QByteArray bytes = inkwire::encodeFrame(frame);
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData()), quint32(bytes.size() - 4));
    FrameReader reader;
    reader.append(bytes);
    Frame out;
    QVERIFY(reader.next(out));
    QVERIFY(!reader.next(out));
    QVERIFY(!reader.failed());
    QCOMPARE(int(out.type), int(frame.type));
    QCOMPARE(out.code, frame.code);
    QCOMPARE(out.text, frame.text);
    QCOMPARE(out.coursewareId, frame.coursewareId);
    QCOMPARE(out.pageId, frame.pageId);
    if (frame.type == FrameType::Replay)
        QCOMPARE(out.msgId, frame.msgId);
    comparePackets(out.packet, frame.packet);
    const inkwire::Login &a = out.login, &b = frame.login;
    QCOMPARE(QStringList({a.userId, a.liveId, a.planUserId, a.teacherId, a.signature, a.version, a.writeConfig,
                          a.scribbleText1, a.scribbleText2}),
             QStringList({b.userId, b.liveId, b.planUserId, b.teacherId, b.signature, b.version, b.writeConfig,
                          b.scribbleText1, b.scribbleText2}));
}

// TCP hands over arbitrary pieces: byte by byte, three frames read as three.
void TestInkWire::streamCutAnywhereReadsTheSame()
{
    Frame a;
    a.type = FrameType::Packet;
    a.packet = samplePacket();
    Frame b;
    b.type = FrameType::Close;
    Frame c = a;
    c.packet.msgId = 43;
    const QByteArray stream = inkwire::encodeFrame(a) + inkwire::encodeFrame(b) + inkwire::encodeFrame(c);
    FrameReader reader;
    QList<Frame> got;
    for (char byte : stream) {
        reader.append(QByteArray(1, byte));
        Frame f;
        while (reader.next(f))
            got.append(f);
    }
    QVERIFY(!reader.failed());
    QCOMPARE(got.size(), 3);
    QCOMPARE(int(got.at(1).type), int(FrameType::Close));
    comparePackets(got.at(0).packet, a.packet);
    QCOMPARE(got.at(2).packet.msgId, 43);
    QCOMPARE(reader.buffered(), 0);
}

void TestInkWire::badStreamsFail_data()
{
    QTest::addColumn<QByteArray>("stream");
    // Only the length has arrived: refused before any of the body.
    QTest::newRow("length above 1 MiB") << lengthPrefix(inkwire::kMaxFrameBytes + 1);
    QTest::newRow("length 4 GiB") << lengthPrefix(0xFFFFFFFFu);
    QTest::newRow("empty frame") << lengthPrefix(0);
    QTest::newRow("unknown type") << lengthPrefix(1) + QByteArray(1, char(99));
    QTest::newRow("type 0") << lengthPrefix(1) + QByteArray(1, char(0));
    // A packet frame whose byte array claims more than the frame holds.
    QByteArray shortPacket = QByteArray(1, char(FrameType::Packet)) + QByteArray(28, '\0')
                             + lengthPrefix(0x7FFFFFFF);
    QTest::newRow("byte array past the frame") << lengthPrefix(quint32(shortPacket.size())) + shortPacket;
    Frame close;
    close.type = FrameType::Close;
    QByteArray trailing = inkwire::encodeFrame(close) + 'x';
    qToBigEndian(quint32(2), trailing.data());
    QTest::newRow("bytes after the last field") << trailing;
}

void TestInkWire::badStreamsFail()
{
    QFETCH(QByteArray, stream);
    FrameReader reader;
    reader.append(stream);
    Frame f;
    QVERIFY(!reader.next(f));
    QVERIFY(reader.failed());
    QCOMPARE(reader.buffered(), 0);
    // A failed stream stays failed: later good bytes are not read.
    Frame close;
    close.type = FrameType::Close;
    reader.append(inkwire::encodeFrame(close));
    QVERIFY(!reader.next(f));
}

void TestInkWire::oversizePacketIsNotWritten()
{
    Frame f;
    f.type = FrameType::Packet;
    f.packet.payload = QByteArray(int(inkwire::kMaxFrameBytes), 'p');
    QVERIFY(inkwire::encodeFrame(f).isEmpty());
    f.packet.payload.resize(1000);
    QVERIFY(!inkwire::encodeFrame(f).isEmpty());
}

void TestInkWire::signatureIsMd5OfPlanStudentAndSecret()
{
    // md5("1001" "3001" "Q7wErTy5UiOpAsD"), computed apart from this code.
    QCOMPARE(inkwire::signature("1001", "3001", "Q7wErTy5UiOpAsD"), QString("fc80e5a18d9ceb523126902108719dc9"));
}

QTEST_GUILESS_MAIN(TestInkWire)
#include "tst_inkwire.moc"
