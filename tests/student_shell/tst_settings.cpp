// Settings files, path helpers and the service values.
#include "DeploySettings.h"
#include "TestEnv.h"
#include "TestSuites.h"
#include "Utils.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void dataFolderIsCreatedUnderHome();
    void languageIsAlwaysChinese();
    void keysMatchWhateverTheirCase();
    void loadServiceValues_data();
    void loadServiceValues();
    void configUrlPerEnvironment_data();
    void configUrlPerEnvironment();
    void compareFileMd5();
    void removeDirRemovesTreeButNotParentsOrLinkTargets();
    void removeDirKeepsNamedFolder();
    void fitSize4x3_data();
    void fitSize4x3();
};

void TestSettings::dataFolderIsCreatedUnderHome()
{
    zortest::TempHome home;
    QString dir;
    QVERIFY(Utils::getHomeDir(dir));
    QCOMPARE(dir, home.home() + "/zor_kx_student");
    QVERIFY(QDir(dir).exists());
}

void TestSettings::languageIsAlwaysChinese()
{
    zortest::TempHome home;
    Utils::setSettingValue("Login", "Language", "english");
    QCOMPARE(Utils::getSettingValue("Login", "Language").toString(), QString("chinese"));
}

void TestSettings::keysMatchWhateverTheirCase()
{
    zortest::TempHome home;
    Utils::setSettingValue("Privacy", "Privacy", "true");
    QCOMPARE(Utils::getSettingValue("privacy", "privacy").toString(), QString("true"));
    // A later write in another spelling replaces the value, it adds no twin.
    Utils::setSettingValue("PRIVACY", "privacy", "false");
    QCOMPARE(Utils::getSettingValue("Privacy", "Privacy").toString(), QString("false"));
    QSettings raw(home.home() + "/zor_kx_student/setting.ini", QSettings::IniFormat);
    QCOMPARE(raw.allKeys(), QStringList{"Privacy/Privacy"});
    // An absent key, an empty group or key: invalid.
    QVERIFY(!Utils::getSettingValue("Privacy", "Other").isValid());
    QVERIFY(!Utils::getSettingValue("", "Privacy").isValid());
}

void TestSettings::loadServiceValues_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("reqInter");
    QTest::addColumn<QString>("startPage");
    QTest::addColumn<QString>("envConfig");
    const QString defStart = DeploySettings::defaultAddress("StartPage");
    QTest::newRow("nothing set: empty environment, defaults kept")
        << "" << "" << DeploySettings::defaultAddress("ReqInter") << defStart << "";
    QTest::newRow("bare host gets https")
        << "[env]\nUserEnv=dev\n[addr]\nReqInter=gw.local:9000/\n" << "dev" << "https://gw.local:9000/" << defStart << "";
    QTest::newRow("https kept as it stands")
        << "[addr]\nReqInter=https://gw.local/\n" << "" << "https://gw.local/" << defStart << "";
    QTest::newRow("http gets https put in front")
        << "[addr]\nReqInter=http://gw.local/\n" << "" << "https://http://gw.local/" << defStart << "";
    QTest::newRow("values trimmed, blanks keep defaults, keys in any case")
        << "[ENV]\nuserenv=beta\n[Addr]\nstartpage=\"  https://s.local/  \"\nEnvConfig=\"   \"\n"
        << "beta" << DeploySettings::defaultAddress("ReqInter") << "https://s.local/" << "";
}

void TestSettings::loadServiceValues()
{
    QFETCH(QString, ini);
    zortest::TempHome home;
    QDir().mkpath(home.home() + "/zor_kx_student");
    QFile f(home.home() + "/zor_kx_student/setting.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini.toUtf8());
    f.close();
    Utils::setUserEnv("online");
    Utils::setReqInter(DeploySettings::defaultAddress("ReqInter"));
    Utils::setStartPage(DeploySettings::defaultAddress("StartPage"));
    Utils::setEnvConfig("");

    Utils::loadServiceValues();
    QTEST(Utils::userEnv(), "env");
    QTEST(Utils::reqInter(), "reqInter");
    QTEST(Utils::startPage(), "startPage");
    QTEST(Utils::envConfig(), "envConfig");
}

void TestSettings::configUrlPerEnvironment_data()
{
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("hostKey");
    QTest::newRow("online") << "online" << "online";
    QTest::newRow("beta") << "beta" << "beta";
    QTest::newRow("dev") << "dev" << "dev";
    QTest::newRow("other case is online") << "Beta" << "online";
    QTest::newRow("empty is online") << "" << "online";
    QTest::newRow("unknown is online") << "staging" << "online";
}

void TestSettings::configUrlPerEnvironment()
{
    QFETCH(QString, env);
    QFETCH(QString, hostKey);
    const QString host = DeploySettings::configHost(hostKey);
    QVERIFY2(!host.isEmpty(), "every environment has a host in the shipped file");
    QCOMPARE(DeploySettings::configUrl(env), "https://" + host + "/vivadazive/api/course/init");
}

void TestSettings::compareFileMd5()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pkg.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    const QString md5 = "5d41402abc4b2a76b9719d911017c592";
    QVERIFY(Utils::compareFileMd5(path, md5));
    QVERIFY(!Utils::compareFileMd5(path, md5.toUpper()));
    QVERIFY(!Utils::compareFileMd5(dir.filePath("missing.bin"), md5));
}

void TestSettings::removeDirRemovesTreeButNotParentsOrLinkTargets()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("outer/target");
    QVERIFY(QDir().mkpath(root + "/sub/deeper"));
    QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
    QFile(root + "/a.txt").open(QIODevice::WriteOnly);
    QFile(root + "/sub/deeper/b.txt").open(QIODevice::WriteOnly);
    QFile(dir.filePath("elsewhere/keep.txt")).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(dir.filePath("elsewhere"), root + "/sub/link"));

    QVERIFY(Utils::removeDir(root, QString()));
    QVERIFY(!QDir(root).exists());
    QVERIFY2(QDir(dir.filePath("outer")).exists(), "the emptied parent stays");
    QVERIFY2(QFile::exists(dir.filePath("elsewhere/keep.txt")), "a link is removed, not followed");

    QVERIFY(!Utils::removeDir(QString(), QString()));
    QVERIFY(Utils::removeDir(dir.filePath("never-there"), QString()));
}

void TestSettings::removeDirKeepsNamedFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("cache/keep")));
    QFile(dir.filePath("cache/keep/x.txt")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("cache/y.txt")).open(QIODevice::WriteOnly);
    QVERIFY(Utils::removeDir(dir.filePath("cache/keep"), "keep"));
    QVERIFY(QFile::exists(dir.filePath("cache/keep/x.txt")));
    // Inside a removed tree the kept folder survives, so its parent does too.
    QVERIFY(!Utils::removeDir(dir.filePath("cache"), "keep"));
    QVERIFY(QFile::exists(dir.filePath("cache/keep/x.txt")));
    QVERIFY(!QFile::exists(dir.filePath("cache/y.txt")));
}

void TestSettings::fitSize4x3_data()
{
    QTest::addColumn<QSize>("src");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("result");
    QTest::addColumn<float>("scale");
    QTest::newRow("board with extra strip") << QSize(1280, 1080) << QSize(800, 800) << QSize(800, 675) << 0.625f;
    QTest::newRow("exactly 4:3, no extra") << QSize(1280, 960) << QSize(640, 640) << QSize(640, 480) << 0.5f;
    QTest::newRow("wide area: height fills") << QSize(1280, 960) << QSize(2000, 600) << QSize(800, 600) << 0.625f;
    QTest::newRow("empty source") << QSize(0, 0) << QSize(800, 600) << QSize(0, 0) << 0.0f;
}

void TestSettings::fitSize4x3()
{
    QFETCH(QSize, src);
    QFETCH(QSize, area);
    QTEST(Utils::fitSize4x3(src, area), "result");
    QTEST(Utils::fitScale(), "scale");
}

QObject *makeSettingsTest() { return new TestSettings; }
#include "tst_settings.moc"
