#include "Context.h"
#include "DataCenter.h"
#include "DateTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TstSharedRecords : public QObject {
    Q_OBJECT
private slots:
    void contextTakesChatDefaultsFromInstallation();
    void dataCenterOutsideClassroomStartsAtZeroPageTurns();
    void dataCenterKeepsValues();
    void serverClock();
};

void TstSharedRecords::contextTakesChatDefaultsFromInstallation()
{
    // config.ini sits in the folder above the program's folder. Never write
    // it beside the build's test programs, which other tests read: run a
    // copy of this program from a temporary installation instead.
    if (!qEnvironmentVariableIsSet("ZOR_TEST_IN_INSTALL")) {
        QTemporaryDir install;
        QVERIFY(install.isValid());
        QVERIFY(QDir().mkpath(install.path() + "/bin"));
        const QString copy = install.path() + "/bin/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        {
            QSettings s(install.path() + "/config.ini", QSettings::IniFormat);
            s.setValue("chat/psId", "abcdefghijkl");
            s.setValue("Chat/PSPWD", "123456");   // any letter case
            s.setValue("chat/appId", "app0001");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZOR_TEST_IN_INSTALL", "1");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(copy, {"contextTakesChatDefaultsFromInstallation"});
        QVERIFY(p.waitForFinished(20000));
        const QByteArray out = p.readAll();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.constData());
        QVERIFY2(out.contains("PASS   : TstSharedRecords::contextTakesChatDefaultsFromInstallation()"),
                 out.constData());
        QVERIFY(QFile::exists(install.path() + "/config.ini"));
        return;
    }
    QVERIFY(QFile::exists(QDir(QCoreApplication::applicationDirPath() + "/..").absoluteFilePath("config.ini")));
    Context *ctx = Context::instance();
    QCOMPARE(ctx, Context::instance());
    ctx->loadChatDefaults();
    QCOMPARE(ctx->data().psId, QStringLiteral("abcdefghijkl"));
    QCOMPARE(ctx->data().psPwd, QStringLiteral("123456"));
    QCOMPARE(ctx->data().appId, QStringLiteral("app0001"));
    QCOMPARE(ctx->data().appKey, QString());
    QCOMPARE(ctx->crashInfoState(), 0);
    ctx->setCrashInfoState(2);
    QCOMPARE(ctx->crashInfoState(), 2);
    QVERIFY(ctx->store().isEmpty());
}

void TstSharedRecords::dataCenterOutsideClassroomStartsAtZeroPageTurns()
{
    // No SingleApp here: the settings file is never read.
    DataCenter *dc = DataCenter::instance();
    QCOMPARE(dc->turnPageCount(), 0);
    dc->setPlanId(42);
    QCOMPARE(dc->turnPageCount(), 0);
    dc->addTurnPageCount();
    dc->addTurnPageCount();
    QCOMPARE(dc->turnPageCount(), 2);
}

void TstSharedRecords::dataCenterKeepsValues()
{
    DataCenter *dc = DataCenter::instance();
    QCOMPARE(dc->m_bizId, 2);
    QCOMPARE(dc->drawAuthorized(), false);
    QCOMPARE(dc->streamInfo()->text3, QString());
    dc->setModuleData(QJsonObject{{"data", QJsonObject{{"modules", 3}}}, {"result", 0}});
    QCOMPARE(dc->m_moduleData, (QJsonObject{{"modules", 3}}));
    dc->setModuleData(QJsonObject{{"result", 1}});
    QVERIFY(dc->m_moduleData.isEmpty());
    dc->setToken("t");
    dc->setEvaluationOpen(1);
    QCOMPARE(dc->token(), QStringLiteral("t"));
    QCOMPARE(dc->evaluationOpen(), 1);
}

void TstSharedRecords::serverClock()
{
    DateTime *clock = DateTime::instance();
    // Before any setting: the local clock.
    QVERIFY(qAbs(clock->currentMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 50);

    const qint64 server = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;   // an hour behind
    clock->setServerTime(server);
    // Before the first tick the estimate is the start of 1970.
    QCOMPARE(clock->currentDateTime().toMSecsSinceEpoch(), qint64(0));
    QTest::qWait(150);
    const qint64 now = clock->currentMSecsSinceEpoch();
    QVERIFY2(now - server >= 150 && now - server < 400, qPrintable(QString::number(now - server)));

    QTRY_VERIFY_WITH_TIMEOUT(clock->currentDateTime().toMSecsSinceEpoch() != 0, 3000);
    const qint64 est = clock->currentDateTime().toMSecsSinceEpoch();
    QVERIFY2(est - server >= 1000 && est - server < 1500, qPrintable(QString::number(est - server)));
}

QTEST_GUILESS_MAIN(TstSharedRecords)
#include "tst_shared_records.moc"
