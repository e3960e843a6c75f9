// setting.ini groups and keys in any letter case: the shared reader, and each
// platform library's own settings written in lower, upper and mixed case.

#include "DeviceBackend.h"
#include "IniSettings.h"
#include "InkLink.h"
#include "InkTablet.h"
#include "IrcHandler.h"
#include "SimSession.h"
#include "TestEnv.h"
#include "Wait.h"
#include "idgate_sdk.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/setting.ini";
}

bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// "lower", "upper", or "mixed" (letters alternately upper and lower case).
QString spelled(const QString &name, const QString &how)
{
    if (how == QLatin1String("lower"))
        return name.toLower();
    if (how == QLatin1String("upper"))
        return name.toUpper();
    QString out = name;
    for (int i = 0; i < out.size(); ++i)
        out[i] = i % 2 ? out[i].toLower() : out[i].toUpper();
    return out;
}

// A listener that counts the connections made to it.
struct Listener {
    QTcpServer server;
    int connections = 0;
    bool listen(const QHostAddress &address = QHostAddress::LocalHost)
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                s->abort();
                s->deleteLater();
            }
        });
        return server.listen(address);
    }
    quint16 port() const { return server.serverPort(); }
};

std::atomic<int> g_idgateResult{-1};

void idgateDone(int result, const char *, int, const char *, void *)
{
    g_idgateResult = result;
}

}  // namespace

class TstIniSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAnySpelling_data();
    void readsAnySpelling();
    void writeKeepsTheStoredSpelling();
    void librariesReadAnySpelling_data();
    void librariesReadAnySpelling();

private:
    std::unique_ptr<zortest::TempHome> m_home;
    int m_files = 0;
};

void TstIniSettings::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    QVERIFY(m_home->isValid());
}

void TstIniSettings::readsAnySpelling_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QByteArray mixed = "[Env]\nuserENV=beta\n";
    QTest::newRow("as stored") << mixed << "Env" << "userENV" << "beta";
    QTest::newRow("lower") << mixed << "env" << "userenv" << "beta";
    QTest::newRow("upper") << mixed << "ENV" << "USERENV" << "beta";
    QTest::newRow("mixed") << mixed << "eNv" << "UserEnv" << "beta";
    QTest::newRow("missing key") << mixed << "env" << "other" << "none";
    QTest::newRow("missing group") << mixed << "net" << "userenv" << "none";
    QTest::newRow("empty key") << mixed << "env" << "" << "none";
    // A group in two spellings: the one that holds the key.
    const QByteArray twice = "[env]\nother=1\n[ENV]\nUserEnv=dev\n";
    QTest::newRow("second spelling holds the key") << twice << "Env" << "userenv" << "dev";
    // The exact spelling first, then any other.
    const QByteArray both = "[env]\nUserEnv=a\n[ENV]\nUSERENV=b\n";
    QTest::newRow("exact first") << both << "ENV" << "USERENV" << "b";
    QTest::newRow("exact first, other") << both << "env" << "UserEnv" << "a";
}

void TstIniSettings::readsAnySpelling()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // A file of its own per row: QSettings keeps what it read of a path and
    // may miss a rewrite of the same size within the same moment.
    const QString path = m_home->home() + QStringLiteral("/read%1.ini").arg(++m_files);
    QVERIFY(writeText(path, file));
    QCOMPARE(zor::settings::readIni(path, group, key, QStringLiteral("none")).toString(), expected);
}

void TstIniSettings::writeKeepsTheStoredSpelling()
{
    const QString path = m_home->home() + "/write.ini";
    QVERIFY(writeText(path, "[EyeModel]\nusermodel=close\n"));
    QVERIFY(zor::settings::writeIni(path, "eyeModel", "UserModel", "open"));
    QVERIFY(zor::settings::writeIni(path, "NetConfig", "config", "QtNetWorker"));
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.childGroups(), (QStringList{"EyeModel", "NetConfig"}));
    QCOMPARE(s.value("EyeModel/usermodel").toString(), QStringLiteral("open"));
    QCOMPARE(s.value("NetConfig/config").toString(), QStringLiteral("QtNetWorker"));
    QVERIFY(!zor::settings::writeIni(path, "", "config", "x"));
}

void TstIniSettings::librariesReadAnySpelling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("lower") << "lower";
    QTest::newRow("upper") << "upper";
    QTest::newRow("mixed") << "mixed";
}

// Each library is pointed at a listener of its own through its settings
// alone: a connection there shows it read group and keys.
void TstIniSettings::librariesReadAnySpelling()
{
    QFETCH(QString, how);
    // A home of its own per row (see readsAnySpelling).
    zortest::TempHome home;
    QVERIFY(home.isValid());
    Listener irc, media, relay, account;
    QVERIFY(irc.listen());
    QVERIFY(media.listen());
    // Off the relay's default host: the host must come from the file.
    QVERIFY(relay.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    QVERIFY(account.listen());
    const quint16 penPort = zortest::freeLoopbackPort();
    QByteArray text;
    auto group = [&](const char *name) { text += '[' + spelled(name, how).toUtf8() + "]\n"; };
    auto value = [&](const char *key, const QString &v) { text += spelled(key, how).toUtf8() + '=' + v.toUtf8() + '\n'; };
    group("irc");
    value("host", "127.0.0.1");
    value("port", QString::number(irc.port()));
    group("rtcmesh");
    value("host", "127.0.0.1");
    value("port", QString::number(media.port()));
    group("inkrelay");
    value("host", "127.0.0.2");
    value("port", QString::number(relay.port()));
    group("InkTablet");
    value("simulator", QStringLiteral("127.0.0.1:%1").arg(penPort));
    group("devices");
    value("synthetic", "true");
    group("idgate");
    value("baseUrl", QStringLiteral("https://127.0.0.1:%1").arg(account.port()));
    QVERIFY(writeText(settingsFile(), text));

    QVERIFY(zor::media::syntheticDevicesSelected());
    QCOMPARE(QString::fromStdString(inkt::InkTablet::simulatorAddress()), QStringLiteral("127.0.0.1:%1").arg(penPort));

    zor::irc::IrcHandler chat;
    const zor::irc::PMInfo info{"s_1_1001_5", "Lily", "Lily", "1001", "5", "0", "beijing"};
    QCOMPARE(chat.connectServer("app", "key", home.home() + "/chat/", info, "acct", "pw", {"room"}, true, 2000), 0);
    QVERIFY(zortest::waitUntil([&] { return irc.connections > 0; }));
    chat.disconnectServer();

    rtc::sim::SharedState state;
    rtc::sim::SimSession session(state);
    session.join();
    QVERIFY(zortest::waitUntil([&] { return media.connections > 0; }));
    session.shutdown();

    InkRelaySdk::InkLink link;
    link.open();
    QVERIFY(zortest::waitUntil([&] { return relay.connections > 0; }));
    link.stop();

    g_idgateResult = -1;
    void *gate = idgate_instance_init();
    QVERIFY(gate);
    QCOMPARE(idgate_login(gate, "acct", "pw", &idgateDone, nullptr), 0);
    QVERIFY(zortest::waitUntil([&] { return account.connections > 0; }));
    QVERIFY(zortest::waitUntil([&] { return g_idgateResult >= 0; }, 10000));
    QCOMPARE(g_idgateResult.load(), IDGATE_ERR_TRANSPORT);
    idgate_instance_destroy(gate);
}

QTEST_MAIN(TstIniSettings)
#include "tst_inisettings.moc"
