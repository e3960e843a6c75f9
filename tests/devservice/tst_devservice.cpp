// The development service: its enter-room endpoint over HTTPS and HTTP, token
// checks, the masked request log, the control server, the program itself, the
// programs' setting.ini it writes and the timeline its scripts (chat, media,
// pen) are played on.

#include "DevService.h"
#include "DevServiceFixture.h"
#include "PrivateSocket.h"
#include "ScriptTimeline.h"
#include "ServicePaths.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

struct HttpResult {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

HttpResult send(const QString &url, const QByteArray &body, const QString &caBundle = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QByteArray &verb = "POST")
{
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    if (!caBundle.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(caBundle, QSsl::Der));
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = nam.sendCustomRequest(request, verb, body);
    HttpResult out;
    if (!zortest::waitUntil([&] { return reply->isFinished(); }, 10000)) {
        out.error = QNetworkReply::TimeoutError;
        reply->abort();
    } else {
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        out.body = reply->readAll();
    }
    delete reply;
    return out;
}

QByteArray enterRoomBody(const QString &token, int course = 1001, int student = 3001, int teacher = 2001)
{
    return QJsonDocument(QJsonObject{{"course_id", course}, {"scene_id", 10001}, {"student_id", student},
                                     {"teacher_id", teacher}, {"token", token}})
        .toJson(QJsonDocument::Indented);
}

}  // namespace

class TestDevService : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<zor::dev::DevService> m_service;
    QString m_token;

    zor::dev::DevService &service() { return *m_service; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A lesson file replaces some values of the built-in lesson.
        QFile lesson(m_dir.path() + "/lesson.json");
        QVERIFY(lesson.open(QIODevice::WriteOnly));
        lesson.write(QJsonDocument(QJsonObject{{"planId", 4242}, {"token", "issued-token-1"},
                                               {"chat", QJsonObject{{"ircRooms", "#room_4242"}}},
                                               {"rtc", QJsonObject{{"teacherUid", 77}}},
                                               {"clientVersion", QJsonObject{{"version", "1.6.10"}, {"updateType", 2}}},
                                               {"praiseCount", 12}})
                         .toJson());
        lesson.close();
        zor::dev::Options options;
        options.stateDir = m_dir.path() + "/state";
        options.appDir = m_dir.path() + "/app";
        options.lessonFile = lesson.fileName();
        options.ipcName = QStringLiteral("zor_devservice_test_%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(options.appDir);
        m_service = std::make_unique<zor::dev::DevService>(options);
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        m_token = m_service->lesson().token();
        QCOMPARE(m_token, QString("issued-token-1"));
    }

    void cleanupTestCase() { m_service.reset(); }

    void enterRoomAnswersTheLessonOverVerifiedHttps()
    {
        const HttpResult r = send(service().httpsBase() + zor::dev::paths::kEnterRoom,
                                  enterRoomBody(m_token, 4242), service().caBundleFile());
        QCOMPARE(r.error, QNetworkReply::NoError);
        QCOMPARE(r.status, 200);
        const QJsonObject reply = r.json();
        const QJsonObject result = reply.value("result").toObject();
        QVERIFY(result.value("nowTime").toVariant().toLongLong() > 1700000000);
        QCOMPARE(result.value("appId").toString(), QString("dev0001"));
        QCOMPARE(result.value("configs").toObject().value("ircRooms").toString(), QString("#room_4242"));
        const QJsonObject rtc = result.value("rtc").toObject();
        QCOMPARE(rtc.value("student").toObject().value("uid").toInt(), 3001);
        QCOMPARE(rtc.value("student").toObject().value("psPwd").toString(), QString("dev-chat-pass"));
        QCOMPARE(rtc.value("teacher").toObject().value("uid").toInt(), 77);
        QCOMPARE(rtc.value("virtualTeacher").toObject().value("uid").toInt(), 9001);
        QCOMPARE(reply.value("data").toObject().value("nowTime").toString(),
                 QString::number(result.value("nowTime").toVariant().toLongLong()));
        QVERIFY(reply.value("data").toObject().value("urls").toObject().value("initModuleUrl").toString()
                    .startsWith(service().httpsBase()));
    }

    void httpsIsRefusedWithoutTheCaBundle()
    {
        const HttpResult r = send(service().httpsBase() + zor::dev::paths::kEnterRoom, enterRoomBody(m_token, 4242));
        QCOMPARE(r.error, QNetworkReply::SslHandshakeFailedError);
    }

    // What the classroom's main window asks at room entry.
    void versionAndPraiseCount()
    {
        const HttpResult version = send(service().httpsBase() + zor::dev::paths::kClientVersion, QByteArray(),
                                        service().caBundleFile(), {}, "GET");
        QCOMPARE(version.status, 200);
        QCOMPARE(version.json().value("errorcode").toInt(-1), 0);
        QCOMPARE(version.json().value("data").toObject().value("version").toString(), QString("1.6.10"));
        QCOMPARE(version.json().value("data").toObject().value("updateType").toInt(), 2);

        const QString praiseUrl = service().httpsBase() + zor::dev::paths::kThumbsUpList;
        const QByteArray mark = R"({"markId":"4242"})";
        const HttpResult praise = send(praiseUrl, mark, service().caBundleFile(), {{"token", m_token.toUtf8()}});
        QCOMPARE(praise.json().value("errorcode").toInt(-1), 0);
        QCOMPARE(praise.json().value("data").toObject().value("count").toInt(), 12);
        // Without the lesson's token, or for another lesson, no count.
        const HttpResult stranger = send(praiseUrl, mark, service().caBundleFile(), {{"token", "other"}});
        QCOMPARE(stranger.json().value("errorcode").toInt(), 401);
        QVERIFY(!stranger.json().contains("data"));
        const HttpResult otherLesson =
            send(praiseUrl, R"({"markId":"1"})", service().caBundleFile(), {{"token", m_token.toUtf8()}});
        QCOMPARE(otherLesson.json().value("errorcode").toInt(), 404);
    }

    void enterRoomOverPlainHttp()
    {
        const HttpResult r = send(service().httpBase() + zor::dev::paths::kEnterRoom, enterRoomBody(m_token, 4242));
        QCOMPARE(r.status, 200);
        QVERIFY(r.json().contains("result"));
    }

    void enterRoomRejects_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong token") << QByteArray("POST") << enterRoomBody("stolen", 4242) << 401;
        QTest::newRow("empty token") << QByteArray("POST") << enterRoomBody("", 4242) << 401;
        QTest::newRow("token as number") << QByteArray("POST")
                                         << QByteArray(R"({"course_id":4242,"student_id":3001,"teacher_id":2001,"token":1})")
                                         << 401;
        QTest::newRow("body not JSON") << QByteArray("POST") << QByteArray("token=issued-token-1") << 400;
        QTest::newRow("other lesson") << QByteArray("POST") << enterRoomBody("issued-token-1", 1) << 404;
        QTest::newRow("other student") << QByteArray("POST") << enterRoomBody("issued-token-1", 4242, 9) << 404;
        QTest::newRow("GET") << QByteArray("GET") << QByteArray() << 404;
    }

    void enterRoomRejects()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const HttpResult r = send(service().httpBase() + zor::dev::paths::kEnterRoom, body, {}, {}, verb);
        QCOMPARE(r.status, status);
        QVERIFY2(!r.json().contains("result"), r.body.constData());
        QVERIFY(!r.json().value("msg").toString().isEmpty());
    }

    void requestLogMasksSecretsAtEveryDepth()
    {
        service().route("POST", "/test/echo", [](const zor::http::Request &) {
            return zor::http::Response::json(R"({"code":0})");
        });
        const QByteArray body = R"({"token":"tok-A","nested":{"psPwd":"pwd-B","list":[{"appKey":"key-C","keep":"v"}]}})";
        const HttpResult r = send(service().httpBase() + "/test/echo?oltoken=tok-D&x=1", body, {},
                                  {{"token", "tok-E"}, {"Cookie", "zorstu=tok-F"}, {"bizId", "5"}});
        QCOMPARE(r.status, 200);

        const QByteArray file = zortest::readFile(service().requestLogFile());
        for (const char *secret : {"tok-A", "pwd-B", "key-C", "tok-D", "tok-E", "tok-F"})
            QVERIFY2(!file.contains(secret), secret);
        const QJsonObject entry = service().requestLog().last();
        QCOMPARE(entry.value("method").toString(), QString("POST"));
        QCOMPARE(entry.value("path").toString(), QString("/test/echo"));
        QCOMPARE(entry.value("query").toObject().value("x").toString(), QString("1"));
        QCOMPARE(entry.value("headers").toObject().value("bizId").toString(), QString("5"));
        const QJsonObject logged = entry.value("body").toObject();
        QCOMPARE(logged.value("nested").toObject().value("list").toArray().at(0).toObject().value("keep").toString(),
                 QString("v"));
        // The raw request stays available in the process for assertions.
        QCOMPARE(service().requests().last().header("token"), QByteArray("tok-E"));
        QCOMPARE(service().requests().last().body, body);
    }

    void scriptStepsPlayInTimeOrder_data()
    {
        QTest::addColumn<QList<int>>("at");      // step i's time, in the order added
        QTest::addColumn<QList<int>>("played");  // the steps' indexes as played
        QTest::newRow("in order") << QList<int>{0, 10, 20} << QList<int>{0, 1, 2};
        QTest::newRow("added out of order") << QList<int>{30, 0, 20, 10} << QList<int>{1, 3, 2, 0};
        QTest::newRow("ties keep the order added") << QList<int>{5, 5, 0, 5} << QList<int>{2, 0, 1, 3};
        QTest::newRow("negative is now") << QList<int>{10, -50, 0} << QList<int>{1, 2, 0};
        // Past two seconds a timer per step is coarse: each is rounded to a
        // boundary that depends on its interval (25, 50, 100, 500 ms, a whole
        // second), so steps a few ms apart fire out of order.
        QList<int> close, closeOrder;
        for (int k = 0; k < 200; ++k) {
            close << 2000 + k * 5;
            closeOrder << k;
        }
        QTest::newRow("steps 5 ms apart past two seconds") << close << closeOrder;
    }

    void scriptStepsPlayInTimeOrder()
    {
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, played);
        zor::dev::ScriptTimeline timeline;
        QList<int> order;
        QElapsedTimer clock;
        QList<qint64> when;
        for (int i = 0; i < at.size(); ++i)
            timeline.add(at[i], [&, i] {
                order << i;
                when << clock.elapsed();
            });
        clock.start();
        timeline.start();
        QVERIFY(zortest::waitUntil([&] { return timeline.isFinished(); }, 10000));
        QCOMPARE(order, played);
        for (int k = 0; k < order.size(); ++k)
            QVERIFY2(when[k] >= at[order[k]] - 1, qPrintable(QStringLiteral("step %1 played early").arg(order[k])));
    }

    void scriptTimelineTakesStepsWhilePlayingAndStopsWithItsOwner()
    {
        auto *owner = new QObject;
        auto *timeline = new zor::dev::ScriptTimeline(owner);
        QPointer<zor::dev::ScriptTimeline> alive(timeline);
        QStringList log;
        timeline->add(0, [&] {
            log << "first";
            timeline->add(5, [&] { log << "added"; });
            timeline->add(0, [&] { log << "now"; });
        });
        timeline->add(20, [&] {
            log << "owner goes";
            delete owner;
        });
        timeline->add(20, [&] { log << "never"; });
        timeline->start();
        QVERIFY(zortest::waitUntil([&] { return !alive; }, 5000));
        QCOMPARE(log, (QStringList{"first", "now", "added", "owner goes"}));
    }

    void controlServerReadsWholeLinesInOrder()
    {
        const int before = service().controlMessages().size();
        QLocalSocket client;
        client.connectToServer(zor::ipc::privateSocketAddress(service().ipcName()));
        QVERIFY(client.waitForConnected(3000));
        client.write("{\"type\":\"enterRoom\"}\r\n{\"type\":\"leaveRoom\",\"sid\":\"s1\"}\r\n{\"type\":");
        client.flush();
        QVERIFY(zortest::waitUntil([&] { return service().controlMessages().size() == before + 2; }));
        client.write("\"late\"}\r\n");
        client.flush();
        QVERIFY(zortest::waitUntil([&] { return service().controlMessages().size() == before + 3; }));
        const auto messages = service().controlMessages().mid(before);
        QCOMPARE(messages.at(0).value("type").toString(), QString("enterRoom"));
        QCOMPARE(messages.at(1).value("sid").toString(), QString("s1"));
        QCOMPARE(messages.at(2).value("type").toString(), QString("late"));
    }

    void startParameterPointsAtTheService()
    {
        const QJsonObject p = service().startParameter();
        QCOMPARE(p.value("enterRoomUrl").toString(), service().httpsBase() + zor::dev::paths::kEnterRoom);
        QCOMPARE(p.value("oltoken").toString(), m_token);
        QCOMPARE(p.value("planId").toString(), QString("4242"));
        QCOMPARE(p.value("teacherZbyId").toString(), QString("2001"));
        QCOMPARE(p.value("ipcName").toString(), service().ipcName());
        // Written for the run script, readable by the owner only.
        QCOMPARE(QJsonDocument::fromJson(zortest::readFile(service().startParameterFile())).object()
                     .value("enterRoomUrl"), p.value("enterRoomUrl"));
        QCOMPARE(QFile::permissions(service().startParameterFile()) & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
    }

    void badLessonFileStopsTheStart()
    {
        QTemporaryDir dir;
        QFile bad(dir.path() + "/bad.json");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("[1,2]");
        bad.close();
        for (const QString &path : {bad.fileName(), dir.path() + "/missing.json"}) {
            zor::dev::Options options;
            options.stateDir = dir.path() + "/state";
            options.appDir = m_dir.path() + "/app";
            options.lessonFile = path;
            options.controlServer = false;
            zor::dev::DevService s(options);
            QString error;
            QVERIFY(!s.start(&error));
            QVERIFY2(error.contains(path), qPrintable(error));
        }
    }

    // The service writes its servers' addresses into the programs' own
    // setting.ini: the UTF-8 text already there stays as it was, and a group
    // or key the file spells in another letter case is written where it is,
    // not beside it as a second group the next reader might take.
    void clientSettingsKeepTheFilesTextAndSpelling_data()
    {
        QTest::addColumn<QByteArray>("before");
        // Where each of the service's values is stored afterwards, in the
        // order of kWritten below.
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("groups and keys capitalised")
            << QByteArray("[User]\nname=小明\n[InkRelay]\nHost=10.0.0.9\nPort=1\n[IdGate]\nBaseURL=https://old.test\n")
            << QStringList{"InkRelay/Host", "InkRelay/Port", "IdGate/BaseURL",
                           "rtcmesh/host", "rtcmesh/port", "InkTablet/simulator"};
        QTest::newRow("upper case, Chinese text in the groups written")
            << QByteArray("[INKRELAY]\nnote=白板中转\nHOST=10.0.0.9\n[RTCMESH]\nnote=音视频 服务\nport=1\n"
                          "[inktablet]\nSIMULATOR=127.0.0.1:1\nnote=笔 模拟器\n")
            << QStringList{"INKRELAY/HOST", "INKRELAY/port", "idgate/baseUrl",
                           "RTCMESH/host", "RTCMESH/port", "inktablet/SIMULATOR"};
        QTest::newRow("the service's own spelling")
            << QByteArray("[inkrelay]\nhost=10.0.0.9\nport=1\n[user]\nname=小明\nschool=第一小学，三年级\n")
            << QStringList{"inkrelay/host", "inkrelay/port", "idgate/baseUrl",
                           "rtcmesh/host", "rtcmesh/port", "InkTablet/simulator"};
    }

    void clientSettingsKeepTheFilesTextAndSpelling()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, stored);
        // group/key as the service's route sets write them when it starts.
        static const QList<QPair<QString, QString>> kWritten{
            {"inkrelay", "host"}, {"inkrelay", "port"}, {"idgate", "baseUrl"},
            {"rtcmesh", "host"},  {"rtcmesh", "port"},  {"InkTablet", "simulator"}};
        QCOMPARE(stored.size(), kWritten.size());

        const QString folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student";
        const QString path = folder + "/setting.ini";
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.write(before) == before.size() && f.flush());
            // QSettings keeps what it last read or wrote of a file while its
            // size and time stay the same: the service's last write is dated
            // now, the rows' files a day back.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }

        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
        zor::dev::Options options;
        options.stateDir = m_dir.path() + "/settings-state-" + tag;
        options.appDir = m_dir.path() + "/settings-app";
        options.controlServer = false;
        QString httpsBase;
        {
            zor::dev::DevService s(options);
            QString error;
            QVERIFY2(s.start(&error), qPrintable(error));
            httpsBase = s.httpsBase();
        }

        const QByteArray after = zortest::readFile(path);
        for (const QByteArray &line : before.split('\n'))
            if (std::any_of(line.begin(), line.end(), [](char c) { return uchar(c) >= 0x80; }))
                QVERIFY2(after.contains(line + '\n'), after.constData());

        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        const auto spellings = [](const QStringList &names, const QString &name) {
            QStringList found;
            for (const QString &n : names)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    found << n;
            return found;
        };
        for (int i = 0; i < kWritten.size(); ++i) {
            const QString group = stored[i].section('/', 0, 0);
            const QString key = stored[i].section('/', 1);
            QCOMPARE(spellings(settings.childGroups(), kWritten[i].first), QStringList{group});
            settings.beginGroup(group);
            QCOMPARE(spellings(settings.childKeys(), kWritten[i].second), QStringList{key});
            settings.endGroup();
        }
        // The values are the new service's.
        QCOMPARE(settings.value(stored[2]).toString(), httpsBase);
        QCOMPARE(settings.value(stored[0]).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(settings.value(stored[3]).toString(), QStringLiteral("127.0.0.1"));
        for (const QString &port : {stored[1], stored[4]})
            QVERIFY2(settings.value(port).toInt() > 1, qPrintable(port));
        QVERIFY(settings.value(stored[5]).toString().startsWith("127.0.0.1:"));
    }

    // The program as the run script and end-to-end tests use it.
    void programServesWritesAddressesAndStopsOnTerm()
    {
        zortest::DevServiceProcess devservice({"--plain-urls"});
        QVERIFY2(devservice.start(), qPrintable(devservice.output()));
        const QJsonObject p = devservice.startParameter();
        QVERIFY(p.value("enterRoomUrl").toString().startsWith(devservice.httpBase()));
        const QString token = p.value("oltoken").toString();
        QCOMPARE(token.size(), 64);

        const HttpResult ok = send(p.value("enterRoomUrl").toString(), enterRoomBody(token));
        QCOMPARE(ok.status, 200);
        const HttpResult tls = send(devservice.httpsBase() + zor::dev::paths::kEnterRoom, enterRoomBody(token),
                                    devservice.caBundle());
        QCOMPARE(tls.status, 200);

        QVERIFY(zortest::waitUntil([&] { return devservice.requestLog().size() >= 2; }));
        const QByteArray log = zortest::readFile(devservice.stateDir() + "/requests.jsonl");
        QVERIFY(!log.contains(token.toUtf8()));
        QCOMPARE(devservice.stop(), 0);
        const QString out = devservice.output();
        QVERIFY2(out.contains("[devservice] https " + devservice.httpsBase()), qPrintable(out));
        QVERIFY(!out.contains(token));
    }
};

QTEST_GUILESS_MAIN(TestDevService)
#include "tst_devservice.moc"
