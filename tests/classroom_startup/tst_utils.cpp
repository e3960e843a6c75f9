#include "EntryArguments.h"
#include "StartSetting.h"
#include "Utils.h"

#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QSysInfo>
#include <QtTest>

class TstUtils : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void settingsRejectEmptyNames();
    void settingsMatchWithoutCase();
    void writeSettingKeepsOneSpelling();
    void getHomeDirCreatesDataFolder();
    void installLanguagePicksCatalogue_data();
    void installLanguagePicksCatalogue();
    void installLanguageFailsOnMissingFile();
    void installFileQssRetriesMissingFile();
    void loadFontFamilyMissingFile();
    void alphaPixmap();
    void osNames_data();
    void osNames();
    void titleAndSmallHelpers();

    void entrySwitches();
    void realArguments_data();
    void realArguments();
    void extendKeepsCallerArguments();

    void redirectTarget_data();
    void redirectTarget();

private:
    std::unique_ptr<zortest::TempHome> m_home;
};

void TstUtils::init()
{
    m_home = std::make_unique<zortest::TempHome>();
    QVERIFY(m_home->isValid());
}

void TstUtils::cleanup()
{
    m_home.reset();
}

static void writeSettingFile(const QByteArray &content)
{
    QDir().mkpath(Utils::appDataPath());
    QFile f(Utils::settingIniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void TstUtils::settingsRejectEmptyNames()
{
    writeSettingFile("[Login]\nLanguage=english\n");
    QVERIFY(!Utils::readSetting(QString(), "Language").isValid());
    QVERIFY(!Utils::readSetting("Login", QString()).isValid());
    QVERIFY(!Utils::readSetting("Login", "Absent").isValid());
    QVERIFY(!Utils::writeSetting(QString(), "k", 1));
    QVERIFY(!Utils::writeSetting("g", QString(), 1));
    QVERIFY(!Utils::readConfigIni(QString(), "ver").isValid());
}

void TstUtils::settingsMatchWithoutCase()
{
    writeSettingFile("[login]\nlanguage=english\n[NETCONFIG]\nConfig=QtNetWorker\n");
    QCOMPARE(Utils::readSetting("Login", "Language").toString(), QStringLiteral("english"));
    QCOMPARE(Utils::readSetting("NetConfig", "config").toString(), QStringLiteral("QtNetWorker"));
}

void TstUtils::writeSettingKeepsOneSpelling()
{
    writeSettingFile("[eyeModel]\nUserModel=0\n");
    QVERIFY(Utils::writeSetting("EYEMODEL", "usermodel", 1));
    QCOMPARE(Utils::readSetting("eyeModel", "UserModel").toInt(), 1);
    const QByteArray file = zortest::readFile(Utils::settingIniPath());
    QCOMPARE(file.count("UserModel"), 1);
    QVERIFY(!file.contains("EYEMODEL"));
    // A new key lands in the group as the caller spells it.
    QVERIFY(Utils::writeSetting("Tablet", "UseTabletPen", true));
    QCOMPARE(Utils::readSetting("tablet", "usetabletpen").toBool(), true);
}

void TstUtils::getHomeDirCreatesDataFolder()
{
    QString path;
    QVERIFY(Utils::getHomeDir(path));
    QCOMPARE(path, m_home->home() + "/zor_kx_student");
    QVERIFY(QDir(path).exists());
}

void TstUtils::installLanguagePicksCatalogue_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("ok");
    QTest::newRow("english") << QByteArray("[Login]\nLanguage=english\n") << "OK";
    QTest::newRow("chinese") << QByteArray("[Login]\nLanguage=chinese\n") << QString::fromUtf8("确定");
    QTest::newRow("none") << QByteArray() << QString::fromUtf8("确定");
}

void TstUtils::installLanguagePicksCatalogue()
{
    QFETCH(QByteArray, setting);
    QFETCH(QString, ok);
    writeSettingFile(setting);
    QVERIFY(Utils::installLanguage(":/teacher_cn.qm", ":/teacher_en.qm"));
    // The catalogue installed last is searched first.
    QCOMPARE(QCoreApplication::translate("SingleApp", "OK"), ok);
}

void TstUtils::installLanguageFailsOnMissingFile()
{
    writeSettingFile("[Login]\nLanguage=english\n");
    QVERIFY(!Utils::installLanguage(":/teacher_cn.qm", ":/no_such.qm"));
}

void TstUtils::installFileQssRetriesMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.qss";
    QWidget w;
    w.setStyleSheet("QWidget{color:red;}");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("read failed"));
    Utils::installFileQss(path, &w);
    QCOMPARE(w.styleSheet(), QStringLiteral("QWidget{color:red;}"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QWidget{color:blue;}");
    f.close();
    Utils::installFileQss(path, &w);   // tried again, not remembered as missing
    QCOMPARE(w.styleSheet(), QStringLiteral("QWidget{color:blue;}"));
    Utils::installFileQss(path, nullptr);
}

void TstUtils::loadFontFamilyMissingFile()
{
    QTest::ignoreMessage(QtDebugMsg, "Open font file error");
    QCOMPARE(Utils::loadFontFamily("/no/such/font.ttf"), QString());
}

void TstUtils::alphaPixmap()
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30, 255));
    const QPixmap src = QPixmap::fromImage(img);
    QCOMPARE(Utils::alphaPixmap(src, 255).toImage().convertToFormat(QImage::Format_ARGB32), img);
    const QImage none = Utils::alphaPixmap(src, 0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(none.pixel(1, 1)), 0);
    const QImage half = Utils::alphaPixmap(src, 128).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(qAbs(qAlpha(half.pixel(2, 2)) - 128) <= 1);
}

void TstUtils::osNames_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("name");
    QTest::newRow("2000") << 5 << 0 << "Windows 2000";
    QTest::newRow("xp") << 5 << 1 << "Windows XP";
    QTest::newRow("vista") << 5 << 2 << "windows vista";
    QTest::newRow("2003") << 6 << 0 << "Windows 2003";
    QTest::newRow("7") << 6 << 1 << "windows 7";
    QTest::newRow("6.2") << 6 << 2 << "windows 10";
    QTest::newRow("6.3") << 6 << 3 << "windows 8";
    QTest::newRow("10.0") << 10 << 0 << "";
    QTest::newRow("5.3") << 5 << 3 << "";
}

void TstUtils::osNames()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, name);
    QCOMPARE(Utils::osNameFor(major, minor), name);
}

void TstUtils::titleAndSmallHelpers()
{
    // This system reports no Windows version: its own name and kernel.
    QCOMPARE(Utils::osName(), QSysInfo::prettyProductName());
    QVERIFY(!Utils::osName().isEmpty());
    QCOMPARE(Utils::osVersion(), QSysInfo::kernelVersion());
    QVERIFY(!Utils::osVersion().isEmpty());
    QVERIFY(Utils::osVersion() != QLatin1String("00"));

    QWidget w;
    Utils::setAppTitle(&w);
    QCOMPARE(w.windowTitle(), QString::fromUtf8("澄溪1对1学生版"));
    Utils::setAppTitle(nullptr);

    const QString uuid = Utils::createUuid();
    QVERIFY(uuid.startsWith('{') && uuid.endsWith('}'));
    QVERIFY(uuid != Utils::createUuid());
    QCOMPARE(Utils::toJsonBytes(QJsonObject{{"b", 1}, {"a", "x"}}), QByteArray(R"({"a":"x","b":1})"));
    QCOMPARE(Utils::lockMode(), true);   // not a classroom application object

    QMetaEnum e = QMetaEnum::fromType<Utils::ModuleType>();
    QCOMPARE(QByteArray(e.valueToKey(61)), QByteArray("ModuleType_LivePraise"));
    QCOMPARE(e.keyToValue("ModuleType_LiveListManage"), 8);

    // Outside the classroom program nothing is ended.
    Utils::clearProcess();
}

void TstUtils::entrySwitches()
{
    using EntryArguments::Options;
    QCOMPARE(EntryArguments::switches(Options()),
             QList<QByteArray>{"--autoplay-policy=no-user-gesture-required"});

    writeSettingFile("[webengine]\nremotedebugging=true\nRemoteDebuggingPort=9333\nRelaxedWebSecurity=true\n");
    const Options on = EntryArguments::readOptions();
    QVERIFY(on.remoteDebugging);
    QCOMPARE(on.remoteDebuggingPort, 9333);
    QCOMPARE(EntryArguments::switches(on),
             (QList<QByteArray>{"--remote-debugging-port=9333", "--disable-web-security",
                                "--allow-running-insecure-content", "--autoplay-policy=no-user-gesture-required"}));

    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    EntryArguments::restrictDebuggingToLoopback(Options());
    QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    EntryArguments::restrictDebuggingToLoopback(on);
    QCOMPARE(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), QByteArray("127.0.0.1:9333"));
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");

    writeSettingFile("[WebEngine]\nRemoteDebugging=true\nRemoteDebuggingPort=99999\n");
    const Options bad = EntryArguments::readOptions();
    QCOMPARE(bad.remoteDebuggingPort, 9926);
    QVERIFY(!bad.relaxedWebSecurity);
}

void TstUtils::realArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("real");
    const QString autoplay = "--autoplay-policy=no-user-gesture-required";
    QTest::newRow("one parameter") << QStringList{"prog", "{\"planId\":1}", autoplay} << QStringList{"{\"planId\":1}"};
    QTest::newRow("none") << QStringList{"prog", autoplay} << QStringList();
    QTest::newRow("two") << QStringList{"prog", "a", "b", autoplay} << QStringList{"a", "b"};
    QTest::newRow("all switches") << QStringList{"prog", "p", "--remote-debugging-port=1", "--disable-web-security",
                                                 "--allow-running-insecure-content", autoplay}
                                  << QStringList{"p"};
    QTest::newRow("program only") << QStringList{"prog"} << QStringList();
}

void TstUtils::realArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, real);
    QCOMPARE(EntryArguments::realArguments(args), real);
}

void TstUtils::extendKeepsCallerArguments()
{
    char prog[] = "prog";
    char param[] = "{\"a\":1}";
    char *argv[] = {prog, param, nullptr};
    int argc = 2;
    EntryArguments::Options o;
    o.relaxedWebSecurity = true;
    char **ext = EntryArguments::extend(argc, argv, o);
    QCOMPARE(argc, 5);
    QCOMPARE(ext[0], prog);
    QCOMPARE(ext[1], param);
    QCOMPARE(QByteArray(ext[2]), QByteArray("--disable-web-security"));
    QCOMPARE(QByteArray(ext[4]), QByteArray("--autoplay-policy=no-user-gesture-required"));
    QCOMPARE(ext[5], nullptr);
}

// Installation: inst/1.6.7.0 (this build), inst/1.6.8.0 (another build),
// inst/1.6.9.0 (not executable), outside/ (beside the installation), and a
// link inside the installation that points outside.
void TstUtils::redirectTarget_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("target");   // relative to inst, empty: refused
    QTest::newRow("other build") << QByteArray("1.6.8.0/ZorLiveRoomStu") << "1.6.8.0/ZorLiveRoomStu";
    QTest::newRow("trailing newline") << QByteArray("1.6.8.0/ZorLiveRoomStu\r\n") << "1.6.8.0/ZorLiveRoomStu";
    QTest::newRow("parent folder") << QByteArray("../outside/ZorLiveRoomStu") << "";
    QTest::newRow("dot dot inside") << QByteArray("1.6.8.0/../../outside/ZorLiveRoomStu") << "";
    QTest::newRow("absolute") << QByteArray("/bin/sh") << "";
    QTest::newRow("link leaving") << QByteArray("link/ZorLiveRoomStu") << "";
    QTest::newRow("not executable") << QByteArray("1.6.9.0/ZorLiveRoomStu") << "";
    QTest::newRow("other program") << QByteArray("1.6.8.0/other") << "";
    QTest::newRow("missing build") << QByteArray("1.7.0.0/ZorLiveRoomStu") << "";
    QTest::newRow("dot folder") << QByteArray("./ZorLiveRoomStu") << "";
    QTest::newRow("backslash") << QByteArray("..\\outside/ZorLiveRoomStu") << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("command") << QByteArray("1.6.8.0/ZorLiveRoomStu; rm -rf x") << "";
}

void TstUtils::redirectTarget()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, target);
    QTemporaryDir root;
    const QString inst = root.path() + "/inst";
    auto makeExe = [](const QString &path, bool exec) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (exec)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    makeExe(inst + "/1.6.7.0/ZorLiveRoomStu", true);
    makeExe(inst + "/1.6.8.0/ZorLiveRoomStu", true);
    makeExe(inst + "/1.6.8.0/other", true);
    makeExe(inst + "/1.6.9.0/ZorLiveRoomStu", false);
    makeExe(root.path() + "/outside/ZorLiveRoomStu", true);
    QVERIFY(QFile::link(root.path() + "/outside", inst + "/link"));

    QCOMPARE(StartSetting::ownName(inst + "/1.6.7.0", "ZorLiveRoomStu"), QStringLiteral("1.6.7.0/ZorLiveRoomStu"));
    QString why;
    const QString got = StartSetting::redirectTarget(inst, "ZorLiveRoomStu", content, &why);
    if (target.isEmpty()) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        QVERIFY(!why.isEmpty());
    } else {
        QCOMPARE(got, QFileInfo(inst + '/' + target).canonicalFilePath());
    }
}

QTEST_MAIN(TstUtils)
#include "tst_utils.moc"
