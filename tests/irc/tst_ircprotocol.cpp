// Line parsing, line building and the body framing of the chat client.
#include "IrcProtocol.h"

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

QTEST_GUILESS_MAIN(TestIrcProtocol)
#include "tst_ircprotocol.moc"
