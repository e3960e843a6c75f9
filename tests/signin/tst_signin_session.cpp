// The account session dispatcher against a fake account library that calls
// back from its own threads: reply routing, token refresh, refusals,
// cancelling (a late reply touches nothing), and the process-wide instance.
// Also built with AddressSanitizer and UBSan (tst_signin_session_asan).

#include "FakeIdgate.h"
#include "LogCapture.h"
#include "SessionDispatcher.h"
#include "Wait.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace fakeidgate;

class TestSigninSession : public QObject {
    Q_OBJECT
private:
    Handle *lastHandle() const { return calls().isEmpty() ? nullptr : calls().last().handle; }

    // The refresh timer, fired by hand: the tests give it an interval far
    // longer than they run, so a slow machine never adds a tick of its own
    // between a reply and the check that follows it.
    static QTimer *refreshTimer(SessionDispatcher &d) { return d.findChild<QTimer *>(); }
    static void tick(SessionDispatcher &d) { QMetaObject::invokeMethod(refreshTimer(d), "timeout"); }
    static constexpr int kNeverMs = 3600 * 1000;

private slots:
    void init() { reset(); }

    void replyRouting_data()
    {
        QTest::addColumn<int>("errcode");
        QTest::addColumn<bool>("loginError");
        QTest::newRow("11100 is an account error") << 11100 << true;
        QTest::newRow("11199 is an account error") << 11199 << true;
        QTest::newRow("11200 is not") << 11200 << false;
        QTest::newRow("text \"11150\" counts as a number") << -11150 << true;
        QTest::newRow("0") << 0 << false;
    }
    void replyRouting()
    {
        QFETCH(int, errcode);
        QFETCH(bool, loginError);
        SessionDispatcher d(library());
        QStringList order;
        connect(&d, &SessionDispatcher::loginError, this, [&](int code, const QString &msg) {
            order << QStringLiteral("loginError %1 %2").arg(code).arg(msg);
        });
        connect(&d, &SessionDispatcher::requestResult, this, [&](int ret, ushort mark, const QJsonObject &o) {
            order << QStringLiteral("requestResult %1 %2 %3").arg(ret).arg(mark).arg(o.value("errmsg").toString());
        });
        QVERIFY(d.login("zor1234567", "secret-pass"));
        QCOMPARE(d.pendingCount(), 1);
        QCOMPARE(calls().last().args, (QStringList{"zor1234567", "secret-pass"}));
        const QJsonValue code = errcode < 0 ? QJsonValue(QString::number(-errcode)) : QJsonValue(errcode);
        const int effective = qAbs(errcode);
        answer(lastHandle(), 7, QJsonDocument(QJsonObject{{"errcode", code}, {"errmsg", "m"}}).toJson());
        QVERIFY(zortest::waitUntil([&] { return d.pendingCount() == 0; }));
        QStringList expected;
        if (loginError)
            expected << QStringLiteral("loginError %1 m").arg(effective);
        expected << QStringLiteral("requestResult 7 48830 m");
        QCOMPARE(order, expected);
        QCOMPARE(state().destroyed.load(), 1);
    }

    void everyRequestCarriesItsMark()
    {
        SessionDispatcher d(library());
        QList<ushort> marks;
        connect(&d, &SessionDispatcher::requestResult, this, [&](int, ushort mark, const QJsonObject &) { marks << mark; });
        QVERIFY(d.loginSms("86", "13812345678", "123456"));
        answer(lastHandle(), 0, "{}");
        QVERIFY(zortest::waitUntil([&] { return marks.size() == 1; }));
        QVERIFY(d.smsSend("86", "13812345678"));
        answer(lastHandle(), 0, "not json");
        QVERIFY(zortest::waitUntil([&] { return marks.size() == 2; }));
        QVERIFY(d.changePassSet("new-pass"));
        answer(lastHandle(), 0, "{\"errcode\":0}");
        QVERIFY(zortest::waitUntil([&] { return marks.size() == 3; }));
        QCOMPARE(marks, (QList<ushort>{48831, 48832, 48833}));
        QCOMPARE(calls().at(0).args, (QStringList{"86", "13812345678", "123456"}));
        QCOMPARE(calls().at(2).function, QStringLiteral("change_pass_set"));
    }

    void refreshEmitsOnlyANewToken()
    {
        SessionDispatcher d(library(), kNeverMs);
        QVERIFY(refreshTimer(d));
        QSignalSpy fresh(&d, &SessionDispatcher::updateQuoToken);
        QSignalSpy results(&d, &SessionDispatcher::requestResult);
        QVERIFY(d.updateToken("tok-A"));
        QVERIFY(d.refreshRunning());
        QCOMPARE(calls().last().args, QStringList{"tok-A"});

        // The same token back: nothing.
        answer(lastHandle(), 0, R"({"errcode":0,"data":{"quo_token":"tok-A"}})");
        QVERIFY(zortest::waitUntil([&] { return d.pendingCount() == 0; }));
        QCOMPARE(fresh.count(), 0);

        // A timed refresh sends the stored token; a new one comes back once.
        tick(d);
        QCOMPARE(calls().size(), 2);
        QCOMPARE(calls().last().args, QStringList{"tok-A"});
        answer(lastHandle(), 0, R"({"errcode":0,"data":{"quo_token":"tok-B"}})");
        QVERIFY(zortest::waitUntil([&] { return fresh.count() == 1; }));
        QCOMPARE(fresh.at(0).at(0).toByteArray(), QByteArray("tok-B"));

        // The next timed refresh sends the new token.
        tick(d);
        QCOMPARE(calls().size(), 3);
        QCOMPARE(calls().last().args, QStringList{"tok-B"});
        // An error reply or a non-zero ret changes nothing; no refresh reply
        // ever becomes a requestResult.
        answer(lastHandle(), 0, R"({"errcode":5,"data":{"quo_token":"tok-C"}})");
        QVERIFY(zortest::waitUntil([&] { return d.pendingCount() == 0; }));
        tick(d);
        QCOMPARE(calls().size(), 4);
        answer(lastHandle(), 3, R"({"errcode":0,"data":{"quo_token":"tok-D"}})");
        QVERIFY(zortest::waitUntil([&] { return d.pendingCount() == 0; }));
        tick(d);
        QCOMPARE(calls().size(), 5);
        QCOMPARE(calls().last().args, QStringList{"tok-B"});
        QCOMPARE(fresh.count(), 1);
        QCOMPARE(results.count(), 0);
    }

    void secondUpdateTokenKeepsTimerAndToken()
    {
        SessionDispatcher d(library(), kNeverMs);
        QVERIFY(d.updateToken("first"));
        QTimer *timer = refreshTimer(d);
        QVERIFY(timer && timer->isActive());
        // Let the timer run a little, so a restart would show as more time left.
        QVERIFY(zortest::waitUntil([&] { return timer->remainingTime() < kNeverMs - 50; }));
        const int left = timer->remainingTime();
        QVERIFY(d.updateToken("second"));
        QVERIFY(timer->isActive());
        QVERIFY2(timer->remainingTime() <= left, "the second call restarted the timer");
        // The timed refresh still sends the first token.
        tick(d);
        QCOMPARE(calls().size(), 3);
        QCOMPARE(calls().at(1).args, QStringList{"second"});
        QCOMPARE(calls().at(2).args, QStringList{"first"});
    }

    void refusedCallLeavesNothingPending()
    {
        zortest::LogCapture log;
        SessionDispatcher d(library());
        state().refuseNext = true;
        QVERIFY(!d.login("a", "b"));
        QCOMPARE(d.pendingCount(), 0);
        QCOMPARE(state().destroyed.load(), 1);
        state().refuseNext = true;
        QVERIFY(!d.smsSend("86", "1"));
        state().failInit = true;
        QVERIFY(!d.changePassSet("x"));
        QCOMPARE(d.pendingCount(), 0);
        const QString all = zortest::LogCapture::lines().join('\n');
        QVERIFY(all.contains("Sdk Verification Login Parameter Error!"));
        QVERIFY(all.contains("Sdk Verification Sms Send Parameter Error!"));
        QVERIFY(all.contains("idgate_instance_init fail!"));
    }

    void lateReplyAfterCancelEmitsNothing()
    {
        SessionDispatcher d(library());
        QSignalSpy results(&d, &SessionDispatcher::requestResult);
        QSignalSpy errors(&d, &SessionDispatcher::loginError);
        QVERIFY(d.login("zor1234567", "pw"));
        Handle *h = lastHandle();
        // The reply is on its way (queued to the dispatcher) when it cancels.
        // Wait for the answering thread without running the event loop, or
        // the queued reply could be handled before the cancel.
        answer(h, 0, R"({"errcode":11100,"errmsg":"x"})");
        QDeadlineTimer deadline(5000);
        while (state().delivered.load() != 1 && !deadline.hasExpired())
            QThread::msleep(1);
        QCOMPARE(state().delivered.load(), 1);
        QCOMPARE(results.count(), 0);
        d.cancelRequests();
        QCOMPARE(d.pendingCount(), 0);
        QTest::qWait(50);
        QCOMPARE(results.count(), 0);
        QCOMPARE(errors.count(), 0);
    }

    void replyForAGoneDispatcherIsDropped()
    {
        auto *d = new SessionDispatcher(library());
        QVERIFY(d->login("zor1234567", "pw"));
        answer(lastHandle(), 0, "{}", QByteArray(), 500);
        delete d;   // destroys the handle, waiting for the answering thread
        QTest::qWait(60);
        QCOMPARE(state().delivered.load(), 0);
    }

    void manyRequestsWithCancels()
    {
        SessionDispatcher d(library());
        int results = 0;
        connect(&d, &SessionDispatcher::requestResult, this, [&] { ++results; });
        for (int round = 0; round < 20; ++round) {
            QList<Handle *> handles;
            for (int i = 0; i < 10; ++i) {
                QVERIFY(d.smsSend("86", QByteArray::number(i)));
                handles << lastHandle();
            }
            for (int i = 0; i < handles.size(); ++i)
                answer(handles.at(i), 0, "{\"errcode\":0}", QByteArray(), i % 3);
            if (round % 2)
                d.cancelRequests();
            QVERIFY(zortest::waitUntil([&] { return d.pendingCount() == 0; }));
        }
        QVERIFY(results > 0 && results <= 100);
        QTest::qWait(20);
    }

    // Last: the process-wide instance goes for good.
    void instanceIsNullAfterDestruction()
    {
        SessionDispatcher *one = SessionDispatcher::instance();
        QVERIFY(one);
        QCOMPARE(SessionDispatcher::instance(), one);
        SessionDispatcher::destroyInstance();
        QVERIFY(!SessionDispatcher::instance());
    }
};

QTEST_GUILESS_MAIN(TestSigninSession)
#include "tst_signin_session.moc"
