// The student program's reading of recorded board data: its packet codec
// (int32 points, its own message tables), the data file reader on crafted
// files, and the timeline that maps playback to lesson time and draws a
// page's packets up to a moment.

#include "Context.h"
#include "PayloadCodec.h"
#include "ReadRelayData.h"
#include "ReplayDataManager.h"
#include "ReplayDataWriter.h"
#include "ReplayInfo.h"
#include "ReplayPacketCodec.h"
#include "TestEnv.h"
#include "Utils.h"

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace replay;
using replaydata::Writer;

namespace {

GraphicsData textRecord()
{
    GraphicsData d = replaydata::shape("c", "p", 7, GraphicsKind::Text, {QPointF(1, 2), QPointF(3, 4)}, 0x112233, 3);
    d.text = "ab";
    d.fontSize = 16;
    d.contentY = 5;
    return d;
}

PacketContent packetOf(const GraphicsData &d, const QByteArray &payloadBytes, int msgId = 1,
                       const QByteArray &user = "t1")
{
    PacketContent p;
    p.actionType = d.actionType;
    p.coursewareId = d.coursewareId;
    p.pageId = d.pageId;
    p.graphicId = d.graphicId;
    p.msgId = msgId;
    p.userId = user;
    p.payload = payloadBytes;
    return p;
}

// Records what the timeline draws.
struct Recorder : BoardSink {
    int clears = 0;
    QList<QPair<int, int>> drawn;  // role, graphic id
    void clearBoard() override
    {
        ++clears;
        drawn.clear();
    }
    void onExternalGraphicData(int role, const GraphicsData &data, bool isReplay) override
    {
        QVERIFY(isReplay);
        drawn.append(qMakePair(role, data.graphicId));
    }
    QList<int> ids() const
    {
        QList<int> out;
        for (const auto &d : drawn)
            out << d.second;
        return out;
    }
};

ReplayData readBytes(const QByteArray &bytes, QList<IrcData> *turns = nullptr, int index = 0)
{
    QList<IrcData> t;
    ReplayData data;
    ReadRelayData::parse(bytes, index, t, data);
    if (turns)
        *turns = t;
    return data;
}

GraphicsData stroke(const QByteArray &page, int id)
{
    return replaydata::penStroke("cw", page, id, 0, {QPointF(10, 10), QPointF(20, 20)});
}

}  // namespace

class ReplayCodecTest : public QObject {
    Q_OBJECT
    zortest::TempHome m_home;

private slots:
    // ---- codec ----------------------------------------------------------

    void textPayloadEndingAfterPointsHasNoText()
    {
        GraphicsData d = textRecord();
        QByteArray bytes = payload::encode(d, payload::PointForm::Int32);
        bytes.chop(2 + 2 + 4 + 2);  // offset, font size, text
        GraphicsDataPackage codec;
        const GraphicsData out = codec.decodePacketContentImpl(packetOf(d, bytes));
        QCOMPARE(out.points, (QVector<QPointF>{QPointF(1, 2), QPointF(3, 4)}));
        QVERIFY(out.text.isEmpty());
        QCOMPARE(out.fontSize, qint16(0));
        QCOMPARE(out.contentY, qint16(0));
    }

    void pointCountBeyondTheDataGivesNoPoints()
    {
        GraphicsData d = replaydata::penStroke("c", "p", 1, 1, {QPointF(5, 6)});
        QByteArray bytes = payload::encode(d, payload::PointForm::Int32);
        bytes[23] = char(0x7f);  // the count's low byte: 127 points claimed
        GraphicsDataPackage codec;
        bool ok = true;
        const GraphicsData out = codec.decodePacketContentImpl(packetOf(d, bytes), &ok);
        QVERIFY(!ok);
        QVERIFY(out.points.isEmpty());
    }

    void lowerMsgIdKeepsTheHigherAndBothDecode()
    {
        GraphicsDataPackage codec;
        const GraphicsData d = stroke("p1", 4);
        const QByteArray bytes = payload::encode(d, payload::PointForm::Int32);
        QCOMPARE(codec.decodePacketContentImpl(packetOf(d, bytes, 5)).points.size(), 2);
        QCOMPARE(codec.decodePacketContentImpl(packetOf(d, bytes, 3)).points.size(), 2);
        QCOMPARE(codec.msgId(QStringLiteral("cw_p1"), false), 5);
        // Unlike the classroom's table, a damaged payload still counts.
        codec.decodePacketContentImpl(packetOf(d, bytes.left(10), 9));
        QCOMPARE(codec.msgId(QStringLiteral("cw_p1"), false), 9);
    }

    void encodingNumbersANewPageFromOne()
    {
        GraphicsDataPackage codec;
        const PacketContent a = codec.encodePacketContentImpl(stroke("new", 1));
        const PacketContent b = codec.encodePacketContentImpl(stroke("new", 2));
        QCOMPARE(a.msgId, 1);
        QCOMPARE(b.msgId, 2);
        QCOMPARE(a.timestamp, qint64(0));
        QCOMPARE(a.head1, quint32(0));
        QCOMPARE(a.head3, qint16(1));
    }

    void textRecordBytes()
    {
        GraphicsDataPackage codec;
        const PacketContent p = codec.encodePacketContentImpl(textRecord());
        QCOMPARE(p.payload.toHex(), QByteArray("000b" "000003c0" "000002d0" "0003" "0000" "00112233" "0000"
                                               "00000002" "00000001" "00000002" "00000003" "00000004"
                                               "00000002" "6162" "0010" "0005"));
        QCOMPARE(codec.decodePacketContentImpl(p).text, QByteArray("ab"));
    }

    void studentFormReadsOnlyDrawingAttributes()
    {
        // A laser position and an image address are the classroom's.
        GraphicsData img = replaydata::shape("c", "p", 1, GraphicsKind::Image, {QPointF(1, 1)});
        img.url = "http://x/y.png";
        QByteArray bytes = payload::encode(img, payload::PointForm::Int32);
        {
            QDataStream s(&bytes, QIODevice::Append);
            s << img.url;
        }
        GraphicsDataPackage codec;
        QVERIFY(codec.decodePacketContentImpl(packetOf(img, bytes)).url.isEmpty());
        GraphicsData laser = img;
        laser.actionType = GraphicsAction::Laser;
        QVERIFY(codec.decodePacketContentImpl(packetOf(laser, bytes)).points.isEmpty());
    }

    // ---- reader ---------------------------------------------------------

    void shortFilesAreEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (int n = 0; n <= 4; ++n)
            QTest::addRow("%d bytes", n) << QByteArray(n, '\x01');
    }
    void shortFilesAreEmpty()
    {
        QFETCH(QByteArray, bytes);
        QList<IrcData> turns;
        const ReplayData data = readBytes(bytes, &turns, 3);
        QVERIFY(turns.isEmpty());
        QVERIFY(data.pages.isEmpty());
        QCOMPARE(data.lastTime, qint64(0));
        QCOMPARE(data.index, 3);
    }

    void pageTurnsNeedTheTypeAsText()
    {
        Writer w;
        w.message(100, R"({"type":105,"coursewareId":"a","pageId":"1","timeStamp":100})");
        w.message(200, R"({"type":"105","coursewareId":"a","pageId":"2","width":"800","height":600,"yOffset":7,"timeStamp":"200"})");
        QList<IrcData> turns;
        const ReplayData data = readBytes(w.bytes(), &turns);
        QCOMPARE(turns.size(), 1);
        QCOMPARE(turns[0].pageId, QStringLiteral("2"));
        QCOMPARE(turns[0].width, 800);
        QCOMPARE(turns[0].height, 600);
        QCOMPARE(turns[0].yOffset, 7);
        QCOMPARE(turns[0].timeStamp, qint64(200));
        QCOMPARE(data.lastTime, qint64(200));
    }

    void packetWithOtherWord1IsSkipped()
    {
        Writer w;
        w.packet(10, stroke("p", 1), "t1", 1, 1, /*word1Delta*/ 1);
        w.packet(20, stroke("p", 2), "t2", 2);
        const ReplayData data = readBytes(w.bytes());
        QCOMPARE(data.pages.size(), 1);
        const QList<ReplayPacket> &packets = data.pages.value("cw_p").packets;
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets[0].data.graphicId, 2);
        QCOMPARE(packets[0].time, qint64(20));
        QCOMPARE(data.userId, QByteArray("t2"));
    }

    void packetsOfOnePageStayInFileOrder()
    {
        Writer w;
        w.packet(30, stroke("p", 1), "t");
        w.packet(10, stroke("q", 2), "t");
        w.packet(20, stroke("p", 3), "t");
        const ReplayData data = readBytes(w.bytes());
        const QList<ReplayPacket> &p = data.pages.value("cw_p").packets;
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].data.graphicId, 1);
        QCOMPARE(p[1].data.graphicId, 3);
        QCOMPARE(p[1].data.points.size(), 2);
        QCOMPARE(data.lastTime, qint64(20));
    }

    void zeroByteEndsTheMessage()
    {
        Writer w;
        w.message(1, QByteArray(R"({"type":"105","pageId":"x"})") + '\0' + "junk");
        w.message(2, QByteArray(R"({"type":"105",)") + '\0' + R"("pageId":"y"})");
        QList<IrcData> turns;
        readBytes(w.bytes(), &turns);
        QCOMPARE(turns.size(), 1);
        QCOMPARE(turns[0].pageId, QStringLiteral("x"));
    }

    void shorterLastRecordIsRead()
    {
        Writer w;
        GraphicsData big = stroke("p", 1);
        for (int i = 0; i < 50; ++i)
            big.points << QPointF(i, i);
        w.packet(10, big, "t");
        w.packet(20, stroke("p", 2), "t");
        const ReplayData data = readBytes(w.bytes());
        QCOMPARE(data.pages.value("cw_p").packets.size(), 2);
        QCOMPARE(data.lastTime, qint64(20));
    }

    void badLengthEndsTheFile_data()
    {
        QTest::addColumn<qint32>("length");
        QTest::newRow("negative") << qint32(-8);
        QTest::newRow("minimum") << qint32(INT32_MIN);
        QTest::newRow("one past the end") << qint32(1);  // added to the body size below
        QTest::newRow("huge") << qint32(INT32_MAX);
    }
    void badLengthEndsTheFile()
    {
        QFETCH(qint32, length);
        Writer w;
        w.packet(10, stroke("p", 1), "t");
        const QByteArray body = Writer::packetBody(20, stroke("p", 2), "t", 2, 1, 0);
        w.raw(body, length == 1 ? body.size() + 1 : length);
        if (length != 1)  // past the end only when it is the last record
            w.packet(30, stroke("p", 3), "t");
        const ReplayData data = readBytes(w.bytes());
        QCOMPARE(data.pages.value("cw_p").packets.size(), 1);
        QCOMPARE(data.lastTime, qint64(10));
    }

    void oversizedFileIsNotRead()
    {
        QTemporaryDir dir;
        Writer w;
        w.packet(10, stroke("p", 1), "t");
        QByteArray bytes = w.bytes();
        bytes += QByteArray(1024 * 1024, '\0');  // zero-length records after it
        QFile f(dir.filePath("d.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ReadRelayData reader;
        QList<ReplayData> got;
        connect(&reader, &ReadRelayData::readDatas, this, [&](QList<IrcData> &, ReplayData &d) { got << d; });
        reader.readFile(f.fileName(), 1);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].pages.size(), 1);
        Utils::setSettingValue("replay", "MaxDataFileMB", "1");
        reader.readFile(f.fileName(), 1);
        Utils::setSettingValue("replay", "MaxDataFileMB", "");
        QCOMPARE(got.size(), 2);
        QVERIFY(got[1].pages.isEmpty());
        reader.readFile(dir.filePath("missing"), 2);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[2].index, 2);
    }

    // ---- timeline -------------------------------------------------------

    void progressToLessonTime_data()
    {
        QTest::addColumn<qint64>("progress");
        QTest::addColumn<qint64>("lesson");
        QTest::newRow("start") << qint64(0) << qint64(0);
        QTest::newRow("first") << qint64(59999) << qint64(59999);
        QTest::newRow("second begins") << qint64(60000) << qint64(120000);
        QTest::newRow("inside second") << qint64(70000) << qint64(130000);
        QTest::newRow("past the end") << qint64(200000) << qint64(180000);
    }
    void progressToLessonTime()
    {
        QFETCH(qint64, progress);
        QFETCH(qint64, lesson);
        ReplayDataManager m;
        m.setTimeSegments({qMakePair(qint64(0), qint64(60000)), qMakePair(qint64(120000), qint64(180000))});
        QCOMPARE(m.lessonTime(progress), lesson);
        ReplayData any;
        m.addReplayData(any);
        QCOMPARE(m.getStatusByProgress(progress).timestamp, lesson);
    }

    void withoutFilesTheDefaultPage()
    {
        ReplayDataManager m;
        const StatusData s = m.getStatusByProgress(5000);
        QVERIFY(s.pageName.isEmpty());
        QCOMPARE(s.width, 960);
        QCOMPARE(s.height, 720);
    }

    void pageTurnAtExactlyTIsNotYetApplied()
    {
        Writer w;
        w.pageTurn(1000, "c", "1", 960, 720, 0);
        w.pageTurn(5000, "c", "2", 960, 1440, 300);
        QList<IrcData> turns;
        readBytes(w.bytes(), &turns);
        ReplayDataManager m;
        m.addIrcDatas(turns, 0);
        QCOMPARE(m.getPageNameByTimeStamp(1000).pageName, QString());
        QCOMPARE(m.getPageNameByTimeStamp(5000).pageName, QStringLiteral("c_1"));
        const StatusData s = m.getPageNameByTimeStamp(5001);
        QCOMPARE(s.pageName, QStringLiteral("c_2"));
        QCOMPARE(s.height, 1440);
        QCOMPARE(s.yOffset, 300);
    }

    void drawsForwardCheaplyAndRedrawsAfterSeekBack()
    {
        Context::instance()->data()->teacherId = "t";
        Writer w;
        for (int i = 1; i <= 6; ++i)
            w.packet(i * 1000, stroke("p", i), i % 2 ? "t" : "s");
        w.packet(2000, stroke("other", 99), "t");
        ReplayDataManager m;
        m.addReplayData(readBytes(w.bytes()));
        Recorder board;
        StatusData s;
        s.pageName = "cw_p";

        s.timestamp = 2000;  // a packet at exactly t is drawn
        m.showData(s, board);
        QCOMPARE(board.ids(), (QList<int>{1, 2}));
        QCOMPARE(board.drawn[0].first, 0);  // the teacher's: role 0
        QCOMPARE(board.drawn[1].first, 1);

        s.timestamp = 4000;  // forward: only what is new, not 2 again
        m.showData(s, board);
        QCOMPARE(board.ids(), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(board.clears, 1);

        s.timestamp = 4000;  // the same moment draws nothing more
        m.showData(s, board);
        QCOMPARE(board.ids().size(), 4);

        s.timestamp = 2500;  // back: cleared, then redrawn to the new time
        m.showData(s, board);
        QCOMPARE(board.clears, 2);
        QCOMPARE(board.ids(), (QList<int>{1, 2}));

        s.pageName = "cw_other";  // another page
        s.timestamp = 6000;
        m.showData(s, board);
        QCOMPARE(board.clears, 3);
        QCOMPARE(board.ids(), (QList<int>{99}));
        Context::instance()->data()->teacherId.clear();
    }

    void filesJoinInIndexOrder()
    {
        Writer a, b;
        a.packet(1000, stroke("p", 1), "t");
        b.packet(1000, stroke("p", 2), "t");
        ReplayDataManager m;
        m.addReplayData(readBytes(a.bytes(), nullptr, 0));
        m.addReplayData(readBytes(b.bytes(), nullptr, 1));
        Recorder board;
        StatusData s;
        s.pageName = "cw_p";
        s.timestamp = 1000;
        m.showData(s, board);
        // Kept in descending index: the later file draws first.
        QCOMPARE(board.ids(), (QList<int>{2, 1}));
        // A file arriving later joins; its packets up to the drawn time wait
        // for the next redraw.
        Writer c;
        c.packet(900, stroke("p", 3), "t");
        c.packet(1500, stroke("p", 4), "t");
        m.addReplayData(readBytes(c.bytes(), nullptr, 2));
        s.timestamp = 2000;
        m.showData(s, board);
        QCOMPARE(board.ids(), (QList<int>{2, 1, 4}));
    }

    // ---- replay information ---------------------------------------------

    void replayInformationFillsTheRecord()
    {
        ContextData d;
        const QJsonObject data = QJsonDocument::fromJson(
            "{\"configs\": {\"videoFile\": \"x.mp4\", \"videoPath\": [\"a/\", \"b/\"], \"appId\": \"ap\", \"appKey\": \"k\"},"
            " \"stuInfo\": {\"psim\": {\"psId\": \"i\", \"psPwd\": \"w\"}},"
            " \"planInfo\": {\"id\": 77, \"name\": \"n\", \"teacherId\": 2001},"
            " \"videoTime\": [{\"startTime\": 1000, \"endTime\": \"4000\"}],"
            " \"replayData\": [{\"url\": \"https://h/a/b.dat?sig=1\", \"md5\": \"m\"}]}").object();
        const QJsonArray files = ReplayInfo::apply(d, data);
        QCOMPARE(d.playerUrls, (QStringList{"a/x.mp4", "b/x.mp4"}));
        QCOMPARE(d.planId, QStringLiteral("77"));
        QCOMPARE(d.replaySize, 960);
        QCOMPARE(d.teacherId, QStringLiteral("2001"));
        QCOMPARE(d.videoSegments, (QList<QPair<qint64, qint64>>{qMakePair(qint64(1000), qint64(4000))}));
        const auto tasks = ReplayInfo::dataTasks(files, "/c/", QDateTime(QDate(2021, 3, 15), QTime(14, 25, 1)));
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0].localPath, QStringLiteral("/c/0315142501_0_b.dat"));
        // Missing keys leave the record as it was.
        ReplayInfo::apply(d, QJsonObject{});
        QCOMPARE(d.playerUrls.size(), 2);
    }

    void localNamesAreSanitized_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h/x/data-1_a.dat" << "S_2_data-1_a.dat";
        QTest::newRow("query dropped") << "https://h/x/f.dat?name=../../evil" << "S_2_f.dat";
        QTest::newRow("escaped slash") << "https://h/x/..%2F..%2Fevil" << "";
        QTest::newRow("dot dot") << "https://h/x/.." << "S_2_data";
        QTest::newRow("no name") << "https://h/" << "S_2_data";
        QTest::newRow("unicode") << QString::fromUtf8("https://h/板书.dat") << "S_2___.dat";
    }
    void localNamesAreSanitized()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        const QString path = ReplayDataDownLoader::localPath("/cache", "S", 2, url);
        if (name.isEmpty()) {
            QVERIFY2(path.startsWith("/cache/S_2_") && path.count('/') == 2, qPrintable(path));
            QVERIFY(!path.endsWith("/..") && !path.endsWith("/."));
        } else {
            QCOMPARE(path, "/cache/" + name);
        }
    }
};

QTEST_MAIN(ReplayCodecTest)
#include "tst_replay_codec.moc"
