// Order and exit codes of the start-up chain, and the update step's polling.
#include "StartupChain.h"
#include "TestSuites.h"

#include <QtTest>

class TestStartupChain : public QObject {
    Q_OBJECT
private slots:
    void chain_data();
    void chain();
    void updateStep_data();
    void updateStep();
};

namespace {

StartupChain::Steps recordingSteps(QStringList &calls, const QString &failing, bool agreed)
{
    StartupChain::Steps s;
    auto step = [&calls, failing](const char *name) {
        return [&calls, failing, name]() {
            calls << name;
            return failing != QLatin1String(name);
        };
    };
    s.isRunning = [&calls, failing] { calls << "isRunning"; return failing == "isRunning"; };
    s.showRunningBox = [&calls] { calls << "showRunningBox"; };
    s.startTrackProcess = [&calls] { calls << "startTrackProcess"; };
    s.createLogFile = [&calls, failing](QString &folder) {
        calls << "createLogFile";
        folder = "/logs";
        return failing != "createLogFile";
    };
    s.startLogCleanup = [&calls](const QString &folder) { calls << "startLogCleanup:" + folder; };
    s.loadSettings = [&calls] { calls << "loadSettings"; };
    s.getConfig = step("getConfig");
    s.isAgreed = [&calls, agreed] { calls << "isAgreed"; return agreed; };
    s.showProtocolDialog = [&calls] { calls << "showProtocolDialog"; };
    s.update = step("update");
    s.registerQmlTypes = [&calls] { calls << "registerQmlTypes"; };
    s.clearOldVersionFolders = [&calls] { calls << "clearOldVersionFolders"; };
    s.showMainWindow = [&calls] { calls << "showMainWindow"; };
    return s;
}

}  // namespace

void TestStartupChain::chain_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("agreed");
    QTest::addColumn<int>("exitCode");   // -1: event loop runs
    QTest::addColumn<QStringList>("calls");
    const QStringList head{"isRunning", "startTrackProcess", "createLogFile", "startLogCleanup:/logs",
                           "loadSettings", "getConfig"};
    const QStringList tail{"update", "registerQmlTypes", "clearOldVersionFolders", "showMainWindow"};
    QTest::newRow("all steps pass") << "" << true << -1 << head + QStringList{"isAgreed"} + tail;
    QTest::newRow("refused consent still opens the window")
        << "" << false << -1 << head + QStringList{"isAgreed", "showProtocolDialog"} + tail;
    QTest::newRow("second instance") << "isRunning" << true << 2 << QStringList{"isRunning", "showRunningBox"};
    QTest::newRow("log file") << "createLogFile" << true << 1
                              << QStringList{"isRunning", "startTrackProcess", "createLogFile"};
    QTest::newRow("configuration, before consent") << "getConfig" << false << 4 << head;
    QTest::newRow("update ended") << "update" << true << 3 << head + QStringList{"isAgreed", "update"};
}

void TestStartupChain::chain()
{
    QFETCH(QString, failing);
    QFETCH(bool, agreed);
    QFETCH(int, exitCode);
    QStringList calls;
    const std::optional<int> result = StartupChain::run(recordingSteps(calls, failing, agreed));
    QCOMPARE(result.value_or(-1), exitCode);
    QTEST(calls, "calls");
}

void TestStartupChain::updateStep_data()
{
    QTest::addColumn<QList<int>>("states");   // successive answers of state()
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("offers");
    QTest::newRow("checking, then nothing to do") << QList<int>{0, 0, 0, 2} << true << 0;
    QTest::newRow("check failed") << QList<int>{1} << true << 0;
    QTest::newRow("offer declined leaves state 3") << QList<int>{0, 3, 3} << true << 1;
    QTest::newRow("offer accepted and run") << QList<int>{3, 0, 4} << false << 1;
    QTest::newRow("ready at once") << QList<int>{4} << false << 0;
    QTest::newRow("unknown state") << QList<int>{9} << true << 0;
}

void TestStartupChain::updateStep()
{
    QFETCH(QList<int>, states);
    int next = 0, offers = 0;
    QList<int> triggers;
    StartupChain::Updater u;
    u.checkout = [&](int trigger) { triggers << trigger; };
    u.state = [&] { return states.at(qMin(next++, states.size() - 1)); };
    u.checkOnStartup = [&] { ++offers; };
    QTEST(StartupChain::runUpdateStep(u), "goesOn");
    QTEST(offers, "offers");
    QCOMPARE(triggers, QList<int>{0});
    QCOMPARE(next, states.size());
}

QObject *makeStartupChainTest() { return new TestStartupChain; }
#include "tst_startupchain.moc"
