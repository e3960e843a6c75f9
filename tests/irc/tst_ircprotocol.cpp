// Line parsing, line building and the body framing of the chat client.
#include "IrcConnection.h"
#include "IrcProtocol.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QtTest>

using namespace zor::irc;

class TestIrcProtocol : public QObject {
    Q_OBJECT
private slots:
    void parsesLines_data();
    void parsesLines();
    void buildLineRefusesLineBreaksAndBadParams_data();
    void buildLineRefusesLineBreaksAndBadParams();
    void framingRoundTripsAtEverySizeAroundTheBudget();
    void framesNeverExceedTheBudget();
    void bodiesWithLineBreaksOrMarkerAreFramed();
    void assemblerAcceptsOutOfOrderAndIgnoresDuplicates();
    void assemblerDropsMalformedAndStaleFrames();
    void assemblerKeepsSendersApart();
    void assemblerFloodEvictsOnlyTheFlooders();
    // The connection's reading of a socket.
    void connectionFramesLinesHoweverTheReadsSplitThem_data();
    void connectionFramesLinesHoweverTheReadsSplitThem();
    void connectionTakesEverythingAvailableInOneWakeUp();
    void connectionDeliversTheLastLinesBeforeReportingTheClose();
};

void TestIrcProtocol::parsesLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QList<QByteArray>>("params");

    QTest::newRow("privmsg") << QByteArray(":t_1!~a@127.0.0.1 PRIVMSG #c_1 :{\"type\":\"100\"}\r\n")
                             << QByteArray("PRIVMSG") << "t_1"
                             << QList<QByteArray>{"#c_1", "{\"type\":\"100\"}"};
    QTest::newRow("server numeric") << QByteArray(":irc.test.local 353 me = #c :@t_1 s_5")
                                    << QByteArray("353") << "irc.test.local"
                                    << QList<QByteArray>{"me", "=", "#c", "@t_1 s_5"};
    QTest::newRow("no prefix, lower case") << QByteArray("ping :abc") << QByteArray("PING") << ""
                                           << QList<QByteArray>{"abc"};
    QTest::newRow("empty trailing") << QByteArray(":n TOPIC #c :") << QByteArray("TOPIC") << "n"
                                    << QList<QByteArray>{"#c", ""};
    QTest::newRow("extra spaces") << QByteArray(":n  JOIN   #c  ") << QByteArray("JOIN") << "n"
                                  << QList<QByteArray>{"#c"};
    QTest::newRow("tags skipped") << QByteArray("@time=1 :n!u@h QUIT :bye") << QByteArray("QUIT") << "n"
                                  << QList<QByteArray>{"bye"};
    QTest::newRow("trailing keeps colons") << QByteArray(":n PRIVMSG #c ::a:b") << QByteArray("PRIVMSG")
                                           << "n" << QList<QByteArray>{"#c", ":a:b"};
}

void TestIrcProtocol::parsesLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, command);
    QFETCH(QString, nick);
    QFETCH(QList<QByteArray>, params);
    const auto msg = parseLine(line);
    QVERIFY(msg);
    QCOMPARE(msg->command, command);
    QCOMPARE(msg->nick, nick);
    QCOMPARE(msg->params, params);
}

void TestIrcProtocol::buildLineRefusesLineBreaksAndBadParams_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<QByteArray>>("middle");
    QTest::addColumn<QByteArray>("trailing");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << QByteArray("PRIVMSG") << QList<QByteArray>{"#c"} << QByteArray("hi") << true;
    QTest::newRow("LF in trailing") << QByteArray("PRIVMSG") << QList<QByteArray>{"#c"}
                                    << QByteArray("a\nQUIT") << false;
    QTest::newRow("CR in trailing") << QByteArray("PRIVMSG") << QList<QByteArray>{"#c"} << QByteArray("a\r")
                                    << false;
    QTest::newRow("NUL in trailing") << QByteArray("PRIVMSG") << QList<QByteArray>{"#c"}
                                     << QByteArray("a\0b", 3) << false;
    QTest::newRow("space in middle") << QByteArray("JOIN") << QList<QByteArray>{"#a b"} << QByteArray()
                                     << false;
    QTest::newRow("colon-led middle") << QByteArray("JOIN") << QList<QByteArray>{":x"} << QByteArray()
                                      << false;
    QTest::newRow("newline in command") << QByteArray("JOIN\r\nQUIT") << QList<QByteArray>{"#c"}
                                        << QByteArray() << false;
}

void TestIrcProtocol::buildLineRefusesLineBreaksAndBadParams()
{
    QFETCH(QByteArray, command);
    QFETCH(QList<QByteArray>, middle);
    QFETCH(QByteArray, trailing);
    QFETCH(bool, ok);
    const QByteArray line = buildLine(command, middle, trailing.isNull() ? std::nullopt
                                                                         : std::optional<QByteArray>(trailing));
    QCOMPARE(!line.isEmpty(), ok);
}

void TestIrcProtocol::framingRoundTripsAtEverySizeAroundTheBudget()
{
    const int budget = 120;
    for (int size = 1; size <= 3 * budget; ++size) {
        QByteArray body;
        for (int i = 0; i < size; ++i)
            body.append(char('a' + i % 26));
        const QList<QByteArray> parts = encodeBody(body, budget, quint32(size));
        QVERIFY2(!parts.isEmpty(), qPrintable(QString::number(size)));
        QCOMPARE(parts.size() == 1, size <= budget);
        FrameAssembler a;
        std::optional<QByteArray> out;
        for (int i = 0; i < parts.size(); ++i) {
            out = a.add("t_1", "#c", parts.at(i), 0);
            QCOMPARE(bool(out), i == parts.size() - 1);
        }
        QCOMPARE(*out, body);
        QCOMPARE(a.pendingCount(), 0);
    }
}

void TestIrcProtocol::framesNeverExceedTheBudget()
{
    const QByteArray body(5000, 'x');
    for (int budget : {60, 100, 300, 449}) {
        const QList<QByteArray> parts = encodeBody(body, budget, 7);
        QVERIFY(!parts.isEmpty());
        for (const QByteArray &p : parts)
            QVERIFY2(p.size() <= budget, qPrintable(QString("%1 > %2").arg(p.size()).arg(budget)));
    }
    QVERIFY(encodeBody(body, 20, 1).isEmpty());                       // no room for a frame
    QVERIFY(encodeBody(QByteArray(), 300, 1).isEmpty());              // nothing to send
    QVERIFY(encodeBody(QByteArray(kMaxBodyBytes + 1, 'x'), 300, 1).isEmpty());
}

void TestIrcProtocol::bodiesWithLineBreaksOrMarkerAreFramed()
{
    FrameAssembler a;
    for (const QByteArray &body : {QByteArray("{\"a\":\"x\ny\"}"), QByteArray("line\r\nQUIT"),
                                   QByteArray("ZF1 looks like a frame"), QByteArray("nul\0inside", 10)}) {
        const QList<QByteArray> parts = encodeBody(body, 300, 42);
        QCOMPARE(parts.size(), 1);
        QVERIFY(isFrame(parts.first()));
        QVERIFY(!parts.first().contains('\n') && !parts.first().contains('\r') && !parts.first().contains('\0'));
        QCOMPARE(a.add("t", "#c", parts.first(), 0).value_or(QByteArray()), body);
    }
}

void TestIrcProtocol::assemblerAcceptsOutOfOrderAndIgnoresDuplicates()
{
    const QByteArray body(900, 'q');
    const QList<QByteArray> parts = encodeBody(body, 200, 0xabc);
    QVERIFY(parts.size() >= 4);
    FrameAssembler a;
    for (int i = parts.size() - 1; i >= 1; --i) {
        QVERIFY(!a.add("t", "#c", parts.at(i), 0));
        QVERIFY(!a.add("t", "#c", parts.at(i), 0));  // duplicate
    }
    QCOMPARE(a.add("t", "#c", parts.at(0), 0).value_or(QByteArray()), body);
}

void TestIrcProtocol::assemblerDropsMalformedAndStaleFrames()
{
    FrameAssembler a;
    for (const QByteArray &bad : {QByteArray("ZF1 "), QByteArray("ZF1 0000000a 0/1 QUJD"),
                                  QByteArray("ZF1 0000000a 2/1 QUJD"), QByteArray("ZF1 0000000a 1/999 QUJD"),
                                  QByteArray("ZF1 short 1/1 QUJD"), QByteArray("ZF1 0000000a 1/1 ***"),
                                  QByteArray("ZF1 0000000a x/y QUJD"), QByteArray("ZF1 0000000a 1/1")})
        QVERIFY2(!a.add("t", "#c", bad, 0), bad.constData());
    QCOMPARE(a.pendingCount(), 0);

    const QList<QByteArray> parts = encodeBody(QByteArray(600, 'z'), 200, 5);
    QVERIFY(!a.add("t", "#c", parts.at(0), 0));
    QCOMPARE(a.pendingCount(), 1);
    // The rest arrives after the body has expired: nothing comes out.
    for (int i = 1; i < parts.size(); ++i)
        QVERIFY(!a.add("t", "#c", parts.at(i), FrameAssembler::kMaxAgeMs + 1));

    // Pending bodies are bounded, per sender and in all.
    FrameAssembler b;
    for (quint32 id = 0; id < FrameAssembler::kMaxPending * 2; ++id)
        b.add("t", "#c", encodeBody(QByteArray(600, 'z'), 200, id).first(), id);
    QCOMPARE(b.pendingCount(), FrameAssembler::kMaxPendingPerSender);
    for (quint32 id = 0; id < FrameAssembler::kMaxPending * 2; ++id)
        b.add(QString("s_%1").arg(id), "#c", encodeBody(QByteArray(600, 'z'), 200, id).first(), id);
    QCOMPARE(b.pendingCount(), FrameAssembler::kMaxPending);
}

void TestIrcProtocol::assemblerFloodEvictsOnlyTheFlooders()
{
    const QByteArray body(700, 'T');
    const QList<QByteArray> teacher = encodeBody(body, 200, 0x77);
    QVERIFY(teacher.size() >= 3);
    FrameAssembler a;
    QVERIFY(!a.add("t_5_1001_77", "#c", teacher.at(0), 0));
    // One sender with fresh ids, then many senders with a few each, then
    // large partial bodies: the teacher's one partial body outlives them all.
    for (quint32 id = 0; id < 1000; ++id)
        a.add("s_flood", "#c", encodeBody(QByteArray(600, 'f'), 200, id).first(), 1);
    for (int n = 0; n < 100; ++n)
        for (quint32 id = 0; id < 3; ++id)
            a.add(QString("t_5_1001_%1").arg(n), "#c", encodeBody(QByteArray(600, 'g'), 200, id).first(), 2);
    QCOMPARE(a.pendingCount(), FrameAssembler::kMaxPending);
    const QByteArray big(kMaxBodyBytes, 'b');
    for (int n = 0; n < 40; ++n) {
        const QList<QByteArray> parts = encodeBody(big, 400, quint32(n));
        for (int i = 0; i < parts.size() - 1; ++i)
            a.add(QString("s_big%1").arg(n), "#c", parts.at(i), 3);
        QVERIFY(a.pendingBytes() <= FrameAssembler::kMaxPendingBytes);
    }
    for (int i = 1; i < teacher.size() - 1; ++i)
        QVERIFY(!a.add("t_5_1001_77", "#c", teacher.at(i), 4));
    QCOMPARE(a.add("t_5_1001_77", "#c", teacher.last(), 5).value_or(QByteArray()), body);
}

void TestIrcProtocol::assemblerKeepsSendersApart()
{
    const QList<QByteArray> parts = encodeBody(QByteArray(500, 'm'), 200, 9);
    FrameAssembler a;
    QVERIFY(!a.add("t_1", "#c", parts.at(0), 0));
    // Someone else replays the remaining frames with the same id: no body.
    for (int i = 1; i < parts.size(); ++i)
        QVERIFY(!a.add("s_2", "#c", parts.at(i), 0));
    for (int i = 1; i < parts.size() - 1; ++i)
        QVERIFY(!a.add("t_1", "#c", parts.at(i), 0));
    QCOMPARE(a.add("t_1", "#c", parts.last(), 0).value_or(QByteArray()), QByteArray(500, 'm'));
}

namespace {

const QByteArray kTeacherPrefix = ":t_1!t@127.0.0.1 PRIVMSG #c :";

// A scripted server for one IrcConnection: logs it in, joins it to #c, and
// then writes exactly the bytes a test gives it.
class ScriptedServer {
public:
    // Listens, lets the client connect and admits it.
    bool connectClient(zor::irc::IrcConnection &client)
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        client.open(options());
        return admit(client);
    }
    zor::irc::IrcConnection::Options options() const
    {
        zor::irc::IrcConnection::Options o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = m_server.serverPort();
        o.nick = QStringLiteral("s_1");
        o.channels = QStringList{QStringLiteral("#c")};
        o.reconnect = false;
        return o;
    }
    // Answers registration and the join; true once the client is in the room.
    bool admit(zor::irc::IrcConnection &client)
    {
        bool up = false;
        QObject::connect(&client, &zor::irc::IrcConnection::statusChanged, &client,
                         [&up](bool u, const QString &, const QString &) { up = u; });
        if (!QTest::qWaitFor([&] { return m_server.hasPendingConnections(); }, 5000))
            return false;
        m_peer = m_server.nextPendingConnection();
        QByteArray in;
        auto waitFor = [&](const QByteArray &what) {
            return QTest::qWaitFor(
                [&] {
                    in += m_peer->readAll();
                    return in.contains(what);
                },
                5000);
        };
        if (!waitFor("USER "))
            return false;
        send(":srv.test 001 s_1 :Welcome s_1!s@127.0.0.1\r\n");
        if (!waitFor("JOIN #c"))
            return false;
        send(":s_1!s@127.0.0.1 JOIN #c\r\n");
        const bool ok = QTest::qWaitFor([&] { return up; }, 5000);
        QObject::disconnect(&client, &zor::irc::IrcConnection::statusChanged, &client, nullptr);
        return ok;
    }
    // Writes the bytes and waits until the client's kernel has taken them all
    // (nothing left unacknowledged), without running the client's events.
    bool send(const QByteArray &bytes)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = ::write(int(m_peer->socketDescriptor()), bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return false;
            done += n;
        }
        QDeadlineTimer deadline(5000);
        for (;;) {
            int unacked = 0;
            if (::ioctl(int(m_peer->socketDescriptor()), SIOCOUTQ, &unacked) != 0)
                return false;
            if (unacked == 0)
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::usleep(200);
        }
    }
    void close() { m_peer->close(); }

private:
    QTcpServer m_server;
    QTcpSocket *m_peer = nullptr;
};

QByteArray teacherLine(const QByteArray &body)
{
    return kTeacherPrefix + body + "\r\n";
}

}  // namespace

void TestIrcProtocol::connectionFramesLinesHoweverTheReadsSplitThem_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QList<QByteArray>>("bodies");

    const QByteArray a = R"({"type":"301","status":1})";
    const QByteArray b = R"({"type":"302","status":2})";
    const QByteArray line = teacherLine(a);
    QTest::newRow("split inside the body")
        << QList<QByteArray>{line.left(40), line.mid(40)} << QList<QByteArray>{a};
    QTest::newRow("CR and LF in separate reads")
        << QList<QByteArray>{line.left(line.size() - 1), "\n"} << QList<QByteArray>{a};
    QTest::newRow("two lines and the start of a third, then the rest")
        << QList<QByteArray>{line + teacherLine(b) + line.left(10), line.mid(10)} << QList<QByteArray>{a, b, a};
    QList<QByteArray> bytes;
    for (char c : line)
        bytes.append(QByteArray(1, c));
    QTest::newRow("one byte a read") << bytes << QList<QByteArray>{a};
    QTest::newRow("LF alone ends a line") << QList<QByteArray>{kTeacherPrefix + a + "\n" + teacherLine(b)}
                                          << QList<QByteArray>{a, b};

    // A body framed over several lines, its lines cut at every 97th byte.
    const QByteArray big = "{\"type\":\"201\",\"pad\":\"" + QByteArray(1500, 'x') + "\"}";
    QByteArray framed;
    for (const QByteArray &frame : zor::irc::encodeBody(big, 300, 0x1234))
        framed += teacherLine(frame);
    QList<QByteArray> cut;
    for (int at = 0; at < framed.size(); at += 97)
        cut.append(framed.mid(at, 97));
    QTest::newRow("framed body, lines cut anywhere") << cut << QList<QByteArray>{big};
}

void TestIrcProtocol::connectionFramesLinesHoweverTheReadsSplitThem()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<QByteArray>, bodies);
    ScriptedServer server;
    zor::irc::IrcConnection client;
    QVERIFY(server.connectClient(client));

    QList<QByteArray> got;
    connect(&client, &zor::irc::IrcConnection::bodyReceived, this,
            [&got](const QByteArray &, const QString &sender, const QString &target, const QByteArray &body) {
                QCOMPARE(sender, QStringLiteral("t_1"));
                QCOMPARE(target, QStringLiteral("#c"));
                got.append(body);
            });
    // Each piece is in the client's socket before the client reads it.
    for (const QByteArray &w : writes) {
        QVERIFY(server.send(w));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(got, bodies);
}

void TestIrcProtocol::connectionTakesEverythingAvailableInOneWakeUp()
{
    ScriptedServer server;
    zor::irc::IrcConnection client;
    QVERIFY(server.connectClient(client));

    // More than one read's worth (64 KiB) waiting in the socket at once.
    QByteArray burst;
    int lines = 0;
    while (burst.size() < 80 * 1024) {
        burst += teacherLine(R"({"type":"301","n":)" + QByteArray::number(lines) + "}");
        ++lines;
    }
    int got = 0;
    connect(&client, &zor::irc::IrcConnection::bodyReceived, this, [&got] { ++got; });
    if (!server.send(burst))
        QSKIP("the client's receive window here does not take 80 KiB at once");
    // One pass of the event loop: one wake-up of the connection.
    QCoreApplication::processEvents();
    QCOMPARE(got, lines);
}

void TestIrcProtocol::connectionDeliversTheLastLinesBeforeReportingTheClose()
{
    ScriptedServer server;
    zor::irc::IrcConnection client;
    QVERIFY(server.connectClient(client));

    QStringList events;
    connect(&client, &zor::irc::IrcConnection::bodyReceived, this,
            [&events](const QByteArray &, const QString &, const QString &, const QByteArray &body) {
                events.append(QString::fromUtf8(body));
            });
    connect(&client, &zor::irc::IrcConnection::statusChanged, this,
            [&events](bool up, const QString &text, const QString &error) {
                events.append(QStringLiteral("status %1 %2 %3").arg(up).arg(text, error));
            });
    // The last lines and the end of the stream arrive together.
    QVERIFY(server.send(teacherLine("1") + teacherLine("2")));
    server.close();
    QTRY_COMPARE(events, (QStringList{"1", "2", "status 0 disconnected connection closed"}));
    QVERIFY(!client.isUp());
}

QTEST_GUILESS_MAIN(TestIrcProtocol)
#include "tst_ircprotocol.moc"
