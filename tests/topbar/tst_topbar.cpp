// The top bar's leave path and log upload, the eye switch and device icon,
// the class status panel and its report, the record reports, the behaviour
// log and the log uploader. Runs as the classroom's application object with
// a start parameter of its own, against loopback HTTPS servers.

#include "ActionLog.h"
#include "BehaviorLog.h"
#include "Context.h"
#include "DataCenter.h"
#include "HttpServer.h"
#include "InfoInClass.h"
#include "LocalServerSink.h"
#include "LogUploader.h"
#include "NetworkHelper.h"
#include "QHori.h"
#include "RecordDataManager.h"
#include "SelfSignedCert.h"
#include "SingleApp.h"
#include "TestEnv.h"
#include "TopSettingManager.h"
#include "TopSettingWidget.h"
#include "Utils.h"
#include "WinCompat.h"
#include "ZorIpcClient.h"
#include "ChildProcesses.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

using zor::http::Request;
using zor::http::Response;

namespace {

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_log << msg;
    if (g_previous)
        g_previous(type, ctx, msg);
}

const QString kToken = QStringLiteral("ol-token-7f3a");

QJsonObject object(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// The service's routes over HTTPS on loopback, trusted by this process; the
// start report answers with what startReply gives.
std::unique_ptr<zor::http::Server> startServices(const QString &tlsDir, std::function<QByteArray()> startReply,
                                                 QString *error)
{
    const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(tlsDir, error);
    if (!id.isValid())
        return nullptr;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(ssl.caCertificates() << id.certificate);
    QSslConfiguration::setDefaultConfiguration(ssl);
    auto server = std::make_unique<zor::http::Server>();
    server->setTls(id.certificate, id.key);
    const QByteArray ok = R"({"code":0,"data":{}})";
    for (const char *path : {"/outRoom", "/maidian", "/record/stop"})
        server->route("POST", path, [ok](const Request &) { return Response::json(ok); });
    server->route("POST", "/record/start", [startReply](const Request &) { return Response::json(startReply()); });
    server->route("POST", "/uploadConfig", [](const Request &) {
        return Response::json("{\"code\":0,\"data\":{\"url\":\"https://127.0.0.1:1/upload\"}}");
    });
    if (!server->listen())
        return nullptr;
    return server;
}

// Writes the start parameter for the given service base and reads it in.
bool loadStartParameter(const QString &base, const QString &planId)
{
    const QJsonObject param{
        {"planId", planId},
        {"zbyStudentId", "501"},
        {"teacherZbyId", "77"},
        {"oltoken", kToken},
        {"token", kToken},
        {"uid", "501"},
        {"startSingleRecord", base + "/record/start"},
        {"stopSingleRecord", base + "/record/stop"},
        {"strOlMaiDianUrl", base + "/maidian"},
        {"strGetUploadConfigUrl", base + "/uploadConfig"},
        {"strLogPath", "student_log.txt"},
        {"urlArray", QJsonArray{QJsonObject{{"name", "outRoomUrl"}, {"url", base + "/outRoom"}}}},
    };
    QFile f(zor::win::startParameterFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QJsonDocument(param).toJson());
    f.close();
    return qobject_cast<SingleApp *>(qApp)->parseCommandLine();
}

// The leave ends the process by force, so the whole path up to the leave
// line runs in a copy of this program started with kLeaveChild and the
// control server's name: the start report gets its record id, "确定" is
// pressed, and one second later the real leave sends its line and ends.
constexpr char kLeaveChild[] = "--leave-child";

int runLeaveChild(const QString &controlName)
{
    QTemporaryDir dir;
    QString error;
    const auto server =
        startServices(dir.filePath("tls"), [] { return QByteArray(R"({"code":0,"data":{"sid":"abc"}})"); }, &error);
    if (!server || !loadStartParameter(QStringLiteral("https://127.0.0.1:%1").arg(server->port()), "1234"))
        return 10;
    TopSettingWidget::uploaderProgram() = QStringLiteral("/bin/true");
    ZorIpcClient::instance()->connectToServer(controlName);
    RecordDataManager::instance()->sendRecordStatus(1);
    QElapsedTimer clock;
    clock.start();
    while (RecordDataManager::instance()->getSid() != QLatin1String("abc") && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (RecordDataManager::instance()->getSid() != QLatin1String("abc"))
        return 11;
    static QWidget area;
    TopSettingManager::instance()->create(&area);
    TopSettingWidget::askLeave() = [] { return 4; };
    TopSettingManager::instance()->close();
    clock.restart();
    while (clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return 12;  // not reached: the leave ends the process
}

}  // namespace

class TestTopBar : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<zor::http::Server> m_server;
    QString m_base;
    QByteArray m_startReply = "{\"code\":0,\"data\":{\"sid\":\"abc\"}}";

    // A recording stand-in for the uploader program.
    QString writeFakeUploader(int sleepSeconds)
    {
        const QString path = m_dir.filePath("fake-uploader.sh");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QString dir = m_dir.path();
        QStringList script{"#!/bin/sh", "echo \"$#\" > \"" + dir + "/argc\"", "cat > \"" + dir + "/stdin\"",
                           "sleep " + QString::number(sleepSeconds)};
        f.write(script.join('\n').toUtf8() + '\n');
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    TopSettingWidget *bar()
    {
        static QWidget *area = new QWidget;
        TopSettingManager::instance()->create(area);
        return TopSettingManager::instance()->widget();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_previous = qInstallMessageHandler(captureLog);
        QString error;
        m_server = startServices(m_dir.filePath("tls"), [this] { return m_startReply; }, &error);
        QVERIFY2(m_server, qPrintable(error));
        m_base = QStringLiteral("https://127.0.0.1:%1").arg(m_server->port());
        QVERIFY(loadStartParameter(m_base, "1234"));
        TopSettingWidget::uploaderProgram() = writeFakeUploader(0);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
    }

    // --- top bar: leave confirmation --------------------------------------

    void leavePath_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("pageTurns");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("confirm, no turns") << 4 << 0 << true;
        QTest::newRow("confirm, 7 turns") << 4 << 7 << true;
        QTest::newRow("cancel") << 2 << 7 << false;
        QTest::newRow("box closed") << 1 << 7 << false;
    }

    void leavePath()
    {
        QFETCH(int, answer);
        QFETCH(int, pageTurns);
        QFETCH(bool, leaves);
        TopSettingWidget *w = bar();
        QVERIFY(w);
        w->uploader()->waitForFinished(3000);
        // The start report's record id rides on the leave message.
        RecordDataManager::instance()->sendRecordStatus(1);
        QTRY_COMPARE(RecordDataManager::instance()->getSid(), QStringLiteral("abc"));
        m_server->clearRequests();

        DataCenter *dc = DataCenter::instance();
        while (dc->turnPageCount() < pageTurns)
            dc->addTurnPageCount();
        if (dc->turnPageCount() > pageTurns)
            QSKIP("the page-turn count only grows");
        TopSettingWidget::askLeave() = [answer] { return answer; };
        QString sidAtLeave;
        int leaveCalls = 0;
        QSignalSpy closed(TopSettingManager::instance(), &TopSettingManager::closeSignal);
        QSignalSpy logged(TopSettingManager::instance(), &TopSettingManager::logToUpload);
        QElapsedTimer clock;
        clock.start();
        TopSettingManager::instance()->close();
        qint64 leftAt = -1;
        TopSettingWidget::leaveRoom() = [&] {
            ++leaveCalls;
            sidAtLeave = RecordDataManager::instance()->getSid();
            leftAt = clock.elapsed();
        };

        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.first().at(1).toJsonObject().value("logtype").toString(), QStringLiteral("close"));
        // The log upload runs on every path.
        QTRY_COMPARE(m_server->requestsTo("/uploadConfig").size(), 1);
        const Request config = m_server->requestsTo("/uploadConfig").first();
        QCOMPARE(config.body, QByteArray("{}"));
        QCOMPARE(config.header("token"), kToken.toUtf8());
        QCOMPARE(config.header("channel"), QByteArray("re_zor"));
        QCOMPARE(config.header("UUId"), QByteArray("501"));
        QVERIFY(qAbs(config.header("timestamp").toLongLong() - QDateTime::currentSecsSinceEpoch()) < 30);

        if (!leaves) {
            QTest::qWait(1300);
            QCOMPARE(closed.size(), 0);
            QCOMPARE(leaveCalls, 0);
            QVERIFY(m_server->requestsTo("/outRoom").isEmpty());
            QVERIFY(m_server->requestsTo("/maidian").isEmpty());
            return;
        }
        QCOMPARE(closed.size(), 1);
        QCOMPARE(qobject_cast<SingleApp *>(qApp)->readTurnPageCount(), pageTurns);
        QTRY_COMPARE(leaveCalls, 1);
        QVERIFY2(leftAt >= 950, qPrintable(QString::number(leftAt)));
        QCOMPARE(sidAtLeave, QStringLiteral("abc"));
        const QList<Request> out = m_server->requestsTo("/outRoom");
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().body, QByteArray("{\n    \"planId\": 1234\n}\n"));
        const QList<Request> turns = m_server->requestsTo("/maidian");
        if (pageTurns == 0) {
            QVERIFY(turns.isEmpty());
            return;
        }
        QCOMPARE(turns.size(), 1);
        QCOMPARE(turns.first().body, QByteArray(R"({"content":"7","markId":"1234","type":"pageTurn"})"));
        QCOMPARE(turns.first().header("token"), kToken.toUtf8());
        QCOMPARE(turns.first().header("channel"), QByteArray("re_zor"));
        QCOMPARE(turns.first().header("appType"), QByteArray("PC"));
        QCOMPARE(turns.first().header("Content-type"), QByteArray("application/json"));
    }

    // The real leave, in a child process: its line on the control channel
    // carries the record id of the start report's reply.
    void leaveLineCarriesTheRecordId()
    {
        zortest::LocalServerSink control(zortest::uniqueLocalName("topbar_leave"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kLeaveChild, control.name()});
        QVERIFY(child.waitForStarted(5000));
        const QByteArray expected = R"({"sid":"abc","type":"leaveRoom"})" "\r\n";
        // The child signs in, gets its record id, and leaves a second after "确定".
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 40000);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QTRY_COMPARE(control.received, expected);
    }

    void leaveRequestBodyForPlanThatIsNotANumber()
    {
        const QString saved = Context::instance()->data().planId;
        Context::instance()->data().planId = QStringLiteral("abc");
        QCOMPARE(TopSettingManager::outRoomBody(), (QJsonObject{{"planId", 0}}));
        Context::instance()->data().planId = saved;
    }

    // --- top bar: log upload ------------------------------------------------

    void logUploadHandsTheArgumentOnStandardInput()
    {
        TopSettingWidget *w = bar();
        w->uploader()->waitForFinished(3000);
        QFile::remove(m_dir.filePath("stdin"));
        TopSettingWidget::uploaderProgram() = writeFakeUploader(3);
        m_server->clearRequests();
        w->onManualHelpClicked();
        QTRY_VERIFY(QFile::exists(m_dir.filePath("stdin")) && zortest::readFile(m_dir.filePath("stdin")).size() > 0);
        QTRY_VERIFY(w->uploader()->state() == QProcess::Running);
        QCOMPARE(zortest::readFile(m_dir.filePath("argc")).trimmed(), QByteArray("0"));
        const QByteArray in = zortest::readFile(m_dir.filePath("stdin"));
        const QJsonObject arg = object(in);
        QCOMPARE(arg.keys(), (QStringList{"data", "logName", "logPath", "markId"}));
        QCOMPARE(arg.value("data").toObject().value("url").toString(), QStringLiteral("https://127.0.0.1:1/upload"));
        QCOMPARE(arg.value("logName").toString(), QStringLiteral("student_log.txt"));
        QVERIFY(arg.value("logPath").toString().endsWith("/zor_kx_student/logs/"));
        QCOMPARE(arg.value("markId").toInt(), 1234);
        // The configuration never reaches the log.
        for (const QString &line : qAsConst(g_log))
            QVERIFY2(!line.contains("127.0.0.1:1/upload"), qPrintable(line));
        // A click while it runs: the toast only.
        QCOMPARE(m_server->requestsTo("/uploadConfig").size(), 1);
        w->onManualHelpClicked();
        QTest::qWait(300);
        QCOMPARE(m_server->requestsTo("/uploadConfig").size(), 1);
        QVERIFY(zor::win::ChildProcesses::pids().contains(w->uploader()->processId()));
        QVERIFY(w->uploader()->waitForFinished(6000));
        TopSettingWidget::uploaderProgram() = writeFakeUploader(0);
    }

    void uploadConfigNeverGoesToAForeignHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("foreign https") << QStringLiteral("https://collector.example.invalid/uploadConfig");
        QTest::newRow("plain http") << QStringLiteral("http://collector.example.invalid/uploadConfig");
    }

    // The request carries the token: refused before anything is sent.
    void uploadConfigNeverGoesToAForeignHost()
    {
        QFETCH(QString, url);
        TopSettingWidget *w = bar();
        w->uploader()->waitForFinished(3000);
        const QString saved = DataCenter::instance()->uploadConfigUrl();
        DataCenter::instance()->setUploadConfigUrl(url);
        g_log.clear();
        m_server->clearRequests();
        w->onManualHelpClicked();
        const QString logged = g_log.join('\n');
        DataCenter::instance()->setUploadConfigUrl(saved);
        QVERIFY2(logged.contains("upload configuration not asked"), qPrintable(logged));
        QVERIFY(!logged.contains("[NetworkHelper] post"));
        QVERIFY(m_server->requests().isEmpty());
        w->uploader()->waitForFinished(3000);
    }

    // --- top bar: eye switch and device icon -------------------------------

    void eyeSwitchWritesTheSettingAndTogglesOverlays()
    {
        TopSettingWidget *w = bar();
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        for (bool on : {true, false}) {
            w->onHoriSwitchToggled(on);
            QSettings s(home + "/setting.ini", QSettings::IniFormat);
            QCOMPARE(s.value("eyeModel/UserModel").toString(), on ? QStringLiteral("open") : QStringLiteral("close"));
            QCOMPARE(QHoriManager::instance()->eyeProtection(), on);
        }
    }

    // The student program may have stored the key in another letter case,
    // beside UTF-8 text of its own: the switch writes that same key (no second
    // group the next reader might take) and keeps the text as it was.
    void eyeSwitchKeepsTheFilesSpellingAndText_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::newRow("group and key capitalised")
            << QByteArray("[EyeModel]\nuserModel=close\n[user]\nname=小明\n") << "EyeModel" << "userModel";
        QTest::newRow("all lower case")
            << QByteArray("[eyemodel]\nusermodel=close\n[user]\nname=小明\n") << "eyemodel" << "usermodel";
        QTest::newRow("exact spelling")
            << QByteArray("[eyeModel]\nUserModel=close\n[user]\nname=小明\n") << "eyeModel" << "UserModel";
    }

    void eyeSwitchKeepsTheFilesSpellingAndText()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, group);
        QFETCH(QString, key);
        TopSettingWidget *w = bar();
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        const QString path = home + "/setting.ini";
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(before) == before.size() && f.flush());
            // QSettings keeps what it last read or wrote of a file while its
            // size and time stay the same; the rows' files are the same size
            // and may be written within one tick of the file system's clock.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        w->onHoriSwitchToggled(true);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        QSettings s(path, QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        QStringList eyeGroups;
        for (const QString &g : s.childGroups())
            if (g.compare("eyeModel", Qt::CaseInsensitive) == 0)
                eyeGroups << g;
        QCOMPARE(eyeGroups, QStringList{group});
        QCOMPARE(s.value(group + "/" + key).toString(), QStringLiteral("open"));
        QVERIFY2(after.contains("name=小明"), after.constData());
        QCOMPARE(Utils::readSetting("eyeModel", "UserModel").toString(), QStringLiteral("open"));
        QFile::remove(path);
    }

    void deviceIconFollowsTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("shown");
        QTest::newRow("green") << 1 << 1;
        QTest::newRow("yellow") << 2 << 2;
        QTest::newRow("red") << 3 << 3;
        QTest::newRow("0 keeps") << 0 << 3;
        QTest::newRow("4 keeps") << 4 << 3;
    }

    void deviceIconFollowsTheLevel()
    {
        QFETCH(int, level);
        QFETCH(int, shown);
        TopSettingWidget *w = bar();
        if (level == 0)
            w->updataLabelColor(3);
        const QPixmap before = w->deviceLabel()->pixmap(Qt::ReturnByValue);
        w->updataLabelColor(level);
        QCOMPARE(w->deviceLabel()->property("deviceLevel").toInt(), shown);
        if (level == 0 || level == 4)
            QCOMPARE(w->deviceLabel()->pixmap(Qt::ReturnByValue).cacheKey(), before.cacheKey());
        // The panel's level reaches the icon.
        emit InfoInClass::instance()->cpuStatus(2);
        QCOMPARE(w->deviceLabel()->property("deviceLevel").toInt(), 2);
        w->updataLabelColor(shown);
    }

    void createAndCloseGuards()
    {
        TopSettingWidget *first = bar();
        TopSettingManager::instance()->create(new QWidget);
        QCOMPARE(TopSettingManager::instance()->widget(), first);
        QSignalSpy logged(TopSettingManager::instance(), &TopSettingManager::logToUpload);
        TopSettingManager::instance()->onSendLog("minmun");
        QCOMPARE(logged.first().at(0).toString(), QStringLiteral("interactlog"));
        QCOMPARE(logged.first().at(1).toJsonObject(),
                 (QJsonObject{{"eventtype", "live_liveroom"}, {"logtype", "minmun"}, {"sno", "1.1"}, {"stable", "2"}}));
    }

    // --- class status panel -------------------------------------------------

    void statusLevels_data()
    {
        // Steps: "n<q>" a network-quality object, "s<cpu>" a statistics object;
        // expected: the levels emitted, one per step ("-" for none).
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("levels");
        QTest::newRow("poor net, low cpu, then stats") << QStringList{"s30", "n4", "s30"} << QStringList{"3", "-", "2"};
        QTest::newRow("good net, high cpu") << QStringList{"s85", "n2", "s85"} << QStringList{"3", "3", "-"};
        QTest::newRow("down net every time") << QStringList{"n0", "s10", "s90"} << QStringList{"3", "3", "3"};
        QTest::newRow("unknown quality") << QStringList{"s65", "n9", "s65"} << QStringList{"3", "2", "-"};
        QTest::newRow("good net, low cpu") << QStringList{"s20", "n1", "s20"} << QStringList{"3", "1", "1"};
    }

    void statusLevels()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, levels);
        InfoInClass *p = InfoInClass::instance();
        p->slot_setNetStatusData(QJsonObject{{"rxQuality", 0}});
        QSignalSpy spy(p, &InfoInClass::cpuStatus);
        for (int i = 0; i < steps.size(); ++i) {
            spy.clear();
            const int value = steps[i].mid(1).toInt();
            if (steps[i].startsWith('n'))
                p->slot_setNetStatusData(QJsonObject{{"rxQuality", value}});
            else
                p->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", value}});
            const QString got = spy.isEmpty() ? QStringLiteral("-") : QString::number(spy.last().at(0).toInt());
            QVERIFY2(spy.size() <= 1, qPrintable(steps[i]));
            QCOMPARE(got, levels[i]);
        }
    }

    void statusTexts()
    {
        InfoInClass *p = InfoInClass::instance();
        p->slot_setNetStatusData(QJsonObject{{"rxQuality", 0}});
        QCOMPARE(p->netStatusLabel()->text(), QStringLiteral("断网"));
        QCOMPARE(p->netDotLabel()->styleSheet(), QString(InfoInClass::kRedDot));
        p->slot_setNetStatusData(QJsonObject{{"rxQuality", 9}});
        QCOMPARE(p->netStatusLabel()->text(), QStringLiteral("流畅"));
        QCOMPARE(p->netAdviceLabel()->text(), QStringLiteral("此时网络不错"));
        p->slot_setNetStatusData(QJsonObject{{"rxQuality", 4}});
        QCOMPARE(p->netStatusLabel()->text(), QStringLiteral("卡顿"));
        // A remote user's quality only stores.
        QSignalSpy spy(p, &InfoInClass::cpuStatus);
        p->slot_setNetStatusData(QJsonObject{{"rxQuality", 0}, {"uid", 12}});
        QCOMPARE(p->netQuality(), 0);
        QCOMPARE(p->netStatusLabel()->text(), QStringLiteral("卡顿"));
        QVERIFY(spy.isEmpty());
        p->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", 37.6}});
        QCOMPARE(p->cpuTextLabel()->text(), QStringLiteral("37%"));
        QCOMPARE(p->cpuAdviceLabel()->text(), QStringLiteral("此时CPU运行流畅"));
    }

    void cpuBands_data()
    {
        QTest::addColumn<double>("usage");
        QTest::addColumn<int>("band");
        QTest::newRow("59.9") << 59.9 << int(InfoInClass::CpuLow);
        QTest::newRow("60") << 60.0 << int(InfoInClass::CpuMiddle);
        QTest::newRow("79.5") << 79.5 << int(InfoInClass::CpuMiddle);
        QTest::newRow("80") << 80.0 << int(InfoInClass::CpuHigh);
    }

    void cpuBands()
    {
        QFETCH(double, usage);
        QFETCH(int, band);
        InfoInClass *p = InfoInClass::instance();
        p->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", usage}});
        QCOMPARE(int(InfoInClass::cpuBand(p->cpuUsage())), band);
    }

    // A usage no int holds reads as 0 rather than through an undefined cast.
    void cpuUsageOutOfRange_data()
    {
        QTest::addColumn<double>("usage");
        QTest::addColumn<int>("read");
        QTest::newRow("1e300") << 1e300 << 0;
        QTest::newRow("-1e300") << -1e300 << 0;
        QTest::newRow("2^31") << 2147483648.0 << 0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0;
        QTest::newRow("99.9") << 99.9 << 99;
    }

    void cpuUsageOutOfRange()
    {
        QFETCH(double, usage);
        InfoInClass *p = InfoInClass::instance();
        p->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", usage}});
        QTEST(p->cpuUsage(), "read");
        QCOMPARE(p->cpuTextLabel()->text(), QString("%1%").arg(p->cpuUsage()));
    }

    void statusReportFollowsTheTeacher()
    {
        InfoInClass *p = InfoInClass::instance();
        QList<QByteArray> sent;
        int rtc = 1;
        p->sendReport = [&](const QByteArray &b) { sent << b; return 0; };
        p->lastRtcStatus = [&] { return rtc; };
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        const auto setVersion = [](const QString &v) {
            QSettings ini(Utils::configIniPath(), QSettings::IniFormat);
            ini.setValue("version/ver", v);
        };
        setVersion("2.0.1");
        p->ircNotifyMsg("t", R"({"type":"1000","status":"start"})", "#r");
        QVERIFY(p->reportOn());
        p->slot_setRTCStatusData(QJsonObject{{"rxVideoKBitRate", 300}, {"txVideoKBitRate", 200}, {"cpuTotalUsage", 41.2}});
        setVersion("2.0.2");
        p->slot_setRTCStatusData(QJsonObject{{"rxVideoKBitRate", 310}, {"txVideoKBitRate", 210}, {"cpuTotalUsage", 42}});
        rtc = 3;
        p->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", 43}});
        rtc = 1;
        p->slot_setRTCStatusData(QJsonObject{{"rxVideoKBitRate", 1}, {"txVideoKBitRate", 2}, {"cpuTotalUsage", 44}});
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0], QByteArray(R"({"cpu":41,"type":"1001","ver":"2.0.1","videoDown":300,"videoUp":200})"));
        QCOMPARE(sent[1], QByteArray(R"({"cpu":42,"type":"1001","ver":"2.0.2","videoDown":310,"videoUp":210})"));
        QCOMPARE(sent[2], QByteArray(R"({"cpu":44,"type":"1001","ver":"2.0.2","videoDown":1,"videoUp":2})"));
        // Other texts leave the switch; "stop" ends the reports.
        p->ircNotifyMsg("t", "not json", "#r");
        p->ircNotifyMsg("t", R"({"type":"1000","status":1})", "#r");
        QVERIFY(p->reportOn());
        p->ircNotifyMsg("t", R"({"type":"1000","status":"stop"})", "#r");
        p->slot_setRTCStatusData(QJsonObject{{"cpuTotalUsage", 45}});
        QCOMPARE(sent.size(), 3);
        p->sendReport = nullptr;
        p->lastRtcStatus = nullptr;
    }

    // --- record reports -----------------------------------------------------

    void recordIdComesOnlyFromStartReplies()
    {
        RecordDataManager *r = RecordDataManager::instance();
        m_startReply = R"({"code":0,"data":{"sid":"abc"}})";
        m_server->clearRequests();
        r->sendRecordStatus(1);
        QTRY_COMPARE(m_server->requestsTo("/record/start").size(), 1);
        QTRY_COMPARE(r->getSid(), QStringLiteral("abc"));
        QTest::qWait(100);
        m_server->clearRequests();
        m_startReply = R"({"code":0,"data":{"sid":42}})";
        r->sendRecordStatus(1);
        QTRY_COMPARE(m_server->requestsTo("/record/start").size(), 1);
        QTest::qWait(200);
        QCOMPARE(r->getSid(), QStringLiteral("abc"));
        // Another report's reply carrying a sid does not replace the record id.
        m_server->route("POST", "/pen", [](const Request &) { return Response::json(R"({"data":{"sid":"pen"}})"); });
        r->upLoadData(m_base + "/pen", QJsonObject{{"x", 1}}, "penLog");
        QTRY_COMPARE(m_server->requestsTo("/pen").size(), 1);
        QTest::qWait(200);
        QCOMPARE(r->getSid(), QStringLiteral("abc"));
        // The stop report carries it.
        r->sendRecordStatus(0);
        QTRY_COMPARE(m_server->requestsTo("/record/stop").size(), 1);
        QCOMPARE(object(m_server->requestsTo("/record/stop").first().body).value("sid").toString(), QStringLiteral("abc"));
        m_startReply = R"({"code":0,"data":{"sid":"abc"}})";
    }

    void recordReportBodyAndHeaders()
    {
        RecordDataManager *r = RecordDataManager::instance();
        m_server->clearRequests();
        g_log.clear();
        r->sendRecordStatus(1);
        r->sendRecordStatus(1);
        QTRY_COMPARE(m_server->requestsTo("/record/start").size(), 2);
        const QList<Request> reqs = m_server->requestsTo("/record/start");
        QCOMPARE(reqs[0].body, reqs[1].body);
        QCOMPARE(object(reqs[0].body),
                 (QJsonObject{{"course_id", "1234"}, {"scene_id", 10001}, {"token", kToken}, {"user_id", "501"},
                              {"video_type", 2}}));
        QVERIFY(reqs[0].body.contains("\n    \"course_id\""));
        QCOMPARE(reqs[0].header("Content-type"), QByteArray("application/json"));
        QTest::qWait(100);
        for (const QString &line : qAsConst(g_log))
            QVERIFY2(!line.contains(kToken), qPrintable(line));
    }

    void recordReportRefusesForeignOrPlainHosts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("foreign https") << QStringLiteral("https://record.example.invalid/start");
        QTest::newRow("plain http") << QStringLiteral("http://record.example.invalid/start");
    }

    void recordReportRefusesForeignOrPlainHosts()
    {
        QFETCH(QString, url);
        g_log.clear();
        m_server->clearRequests();
        RecordDataManager::instance()->upLoadData(url, RecordDataManager::reportBody(), "rtcStartUpLoadData");
        QTest::qWait(100);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(g_log.join('\n').contains("refused"));
        QVERIFY(!g_log.join('\n').contains(kToken));
    }

    // --- behaviour log --------------------------------------------------------

    void behaviourLogCategoriesAndFields()
    {
        ActionLog::setDeviceInfo("10.0.0.2", "aa:bb", "Debian");
        const QString sys = CBehaviorLog::systemInstance()->filePath();
        const QString user = CBehaviorLog::userInstance()->filePath();
        QFile::remove(sys);
        QFile::remove(user);
        ActionLog *log = ActionLog::instance();
        log->sendLog("other", QJsonObject{{"x", 1}});
        QVERIFY(!QFile::exists(sys) && !QFile::exists(user));
        QCOMPARE(log->current().value("x").toInt(), 1);  // prepared all the same
        log->sendLog("syslog", QJsonObject{{"appid", "x"}, {"type", "rtmplog"}});
        log->sendLog("syslog", QJsonObject{{"logtype", "second"}});
        const QList<QByteArray> lines = zortest::readFile(sys).trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = object(lines[0]);
        const QJsonObject second = object(lines[1]);
        QCOMPARE(first.value("appid").toString(), QStringLiteral("x"));
        QCOMPARE(first.value("os").toString(), QStringLiteral("Debian"));
        QCOMPARE(first.value("version").toString(), QStringLiteral("1.6.7.0"));
        QVERIFY(!first.value("datetime").toString().isEmpty());
        QCOMPARE(second.value("appid").toString(), QStringLiteral("1001905"));
        QVERIFY(!second.contains("type"));
        QCOMPARE(first.keys().size(), 21);
    }

    // --- log uploader ---------------------------------------------------------

    void uploaderSendsTheNamedLogs()
    {
        const QString logs = m_dir.filePath("logs");
        QDir().mkpath(logs + "/main");
        const QDate today = QDate::currentDate();
        const QString stamp = today.toString("yyyy_MM_dd");
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        write(logs + "/student_log.txt", "student lines\n");
        write(logs + "/main/log_" + stamp + "_09_00_00.txt", "classroom lines\n");
        write(logs + "/main/log_2001_01_01_09_00_00.txt", "old\n");
        write(logs + "/secret.txt", "not named\n");

        QMap<QString, QByteArray> received;
        m_server->route("POST", "/upload", [&](const Request &req) {
            received.insert(req.query.queryItemValue("name"), req.body);
            return Response::json(R"({"code":0})");
        });
        QJsonObject arg{{"data", QJsonObject{{"url", m_base + "/upload"}}},
                        {"logName", "/etc/passwd"},
                        {"logPath", logs + "/"},
                        {"markId", 1234}};
        zor::upload::UploadPlan plan = zor::upload::makePlan(arg, today);
        QCOMPARE(plan.files.size(), 1);  // the name is taken inside logPath only: "passwd" is not there
        arg["logName"] = "student_log.txt";
        plan = zor::upload::makePlan(arg, today);
        QCOMPARE(plan.files.size(), 2);
        zor::upload::LogUploader up(plan);
        QSignalSpy done(&up, &zor::upload::LogUploader::finished);
        up.start();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(received.keys(), (QStringList{"log_" + stamp + "_09_00_00.txt", "student_log.txt"}));
        QCOMPARE(received.value("student_log.txt"), QByteArray("student lines\n"));

        // Over the cap: not sent, and the run fails.
        arg["data"] = QJsonObject{{"url", m_base + "/upload"}, {"maxBytes", 5}};
        received.clear();
        zor::upload::LogUploader capped(zor::upload::makePlan(arg, today));
        QSignalSpy cappedDone(&capped, &zor::upload::LogUploader::finished);
        capped.start();
        QTRY_COMPARE(cappedDone.size(), 1);
        QCOMPARE(cappedDone.first().at(0).toBool(), false);
        QVERIFY(received.isEmpty());

        // A plain-http address off this machine is refused outright.
        arg["data"] = QJsonObject{{"url", "http://logs.example.invalid/upload"}};
        QVERIFY(!zor::upload::makePlan(arg, today).error.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    zortest::TempHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && qstrcmp(argv[1], kLeaveChild) == 0) {
        const QString controlName = QString::fromLocal8Bit(argv[2]);
        int one = 1;
        char *only[] = {argv[0], nullptr};
        SingleApp app(one, only);
        zor::network::NetworkHelper::useCurlNetwork(false);
        return runLeaveChild(controlName);
    }
    int one = 1;
    char *name = argv[0];
    char *only[] = {name, nullptr};
    SingleApp app(one, only);  // no real arguments: the start parameter comes from its file
    // Qt networking, which trusts the test servers' certificate set below.
    zor::network::NetworkHelper::useCurlNetwork(false);
    TestTopBar test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_topbar.moc"
