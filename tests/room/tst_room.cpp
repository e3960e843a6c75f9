// The classroom's start parameter, room entry and control channel: the
// reader's table of keys, the enter-room request and the room record against
// a real local HTTP server, the control-channel bytes against a real
// QLocalServer, and the program itself against the development service.

#include "Context.h"
#include "ControlMessages.h"
#include "DataCenter.h"
#include "DateTime.h"
#include "DevServiceFixture.h"
#include "HttpServer.h"
#include "HybirdPluginManager.h"
#include "VkBridgeConfig.h"
#include "VkPluginBase.h"
#include "IPresenter.h"
#include "LocalServerSink.h"
#include "LiveListData.h"
#include "LiveListManage.h"
#include "ModuleTable.h"
#include "NetworkHelper.h"
#include "SingleApp.h"
#include "StartParameter.h"
#include "StuMainWindow.h"
#include "StyledMessageBox.h"
#include "IrcRoomInfo.h"
#include "TestEnv.h"
#include "Utils.h"
#include "VkIrcNotice.h"
#include "VkPluginManager.h"
#include "Wait.h"
#include "ZorIpcClient.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaEnum>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

using ControlServer = zortest::LocalServerSink;

QString uniqueName(const QString &tag) { return zortest::uniqueLocalName("room_" + tag); }

// Starts the classroom program as the student program does: the start
// parameter as its one argument.
std::unique_ptr<QProcess> startClassroom(const QJsonObject &param)
{
    auto classroom = std::make_unique<QProcess>();
    classroom->setProcessChannelMode(QProcess::MergedChannels);
    classroom->start(zortest::appDir() + QStringLiteral("/ZorLiveRoomStu"),
                     {QString::fromUtf8(QJsonDocument(param).toJson(QJsonDocument::Compact))});
    classroom->waitForStarted(5000);
    return classroom;
}

// Ends it and returns what it printed.
QByteArray stopClassroom(QProcess &classroom)
{
    const QByteArray out = classroom.readAll();
    classroom.terminate();
    if (!classroom.waitForFinished(5000)) {
        classroom.kill();
        classroom.waitForFinished(2000);
    }
    return out;
}

// Answers the next modal message box: records its text and presses its button.
struct MessageBoxWatcher {
    QStringList texts;
    QTimer timer;
    MessageBoxWatcher()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<StyledMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->infoLabel()->text();
                box->on_btn_1_clicked();
            }
        });
        timer.start();
    }
};


// ---- the classroom's last moments, in a child process ----------------------
//
// SingleApp::leaveRoom and a failed entry end the process by force, so they run
// in a copy of this test program started with kChildRole: it connects the
// control channel to the named server and then leaves or fails its entry.

constexpr char kChildRole[] = "--classroom-child";
constexpr int kLargeNoteSize = 4 * 1024 * 1024;   // more than a socket buffer holds

int runClassroomChild(int argc, char **argv)
{
    SingleApp app(argc, argv);
    const QByteArray role = argv[2];
    ZorIpcClient::instance()->connectToServer(QString::fromLocal8Bit(argv[3]));
    if (role == "failed-entry") {
        ZorIpcClient::instance()->sendMessage(controlmsg::enterRoom());
        app.onEnterRoomResult(false, QStringLiteral("no such lesson"));
    } else if (role == "class-over") {
        app.leaveRoom(QJsonObject{{"evaluationUrl", "from-caller"}});
    } else if (role == "top-bar") {
        app.leaveRoom(QJsonObject{});
    } else if (role == "large") {
        app.leaveRoom(QJsonObject{{"note", QString(kLargeNoteSize, QChar('n'))}});
    }
    return 3;  // not reached: both paths end the process
}

// Modules made by the test's factories, and a window with the slots that
// serve module signals.
class FakeModule : public IPresenter {
    Q_OBJECT
public:
    static inline bool s_createResult = true;
    static inline QJsonObject s_lastConfig;
    static inline QPointer<FakeModule> s_last;
    bool create(const QJsonObject &config, QWidget *) override
    {
        s_lastConfig = config;
        return s_createResult;
    }
    bool start() override { return true; }
    bool stop() override { return true; }
    bool installTranslations() override { return true; }
};

QObject *makeFakeModule(int)
{
    FakeModule::s_last = new FakeModule;
    return FakeModule::s_last;
}

class ModuleHost : public QWidget {
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void onLogToUpload(QString cat, QJsonObject) { calls << "log:" + cat; }
    void onUpdateIRCNotice(QByteArray array) { calls << "notice:" + QString::fromUtf8(array); }
    void onUpdateIRCTopic(QString key, QJsonValue value) { calls << "topic:" + key + "=" + value.toVariant().toString(); }
    void addButton(QPushButton *, int priority) { calls << QString("button:%1").arg(priority); }
};

class NoteSignals : public QObject {
    Q_OBJECT
signals:
    void updateIRCNotice(QByteArray array);
};

QJsonObject fullReply(qint64 resultNow = 1700000000, const QJsonValue &dataNow = QString("1700000100"))
{
    QJsonObject data{{"urls", QJsonObject{{"initModuleUrl", "http://127.0.0.1:1/init"}}}};
    if (!dataNow.isUndefined())
        data.insert("nowTime", dataNow);
    return QJsonObject{
        {"code", 0},
        {"msg", "ok"},
        {"result", QJsonObject{
                       {"nowTime", resultNow},
                       {"appId", "app-1"},
                       {"appKey", "key-secret"},
                       {"configs", QJsonObject{{"stuIrcId", "irc-7"}, {"ircRooms", "#a,#b"}}},
                       {"rtc", QJsonObject{
                                   {"student", QJsonObject{{"uid", 3001}, {"token", "media-secret"},
                                                           {"psId", "ps-1"}, {"psPwd", "pwd-secret"}}},
                                   {"teacher", QJsonObject{{"uid", 2001}}},
                                   {"virtualTeacher", QJsonObject{{"uid", 9001}}}}}}},
        {"data", data},
    };
}

// The record as it stands before the reply: installation defaults and the
// start parameter's student id.
ContextRecord presetRecord()
{
    ContextRecord r;
    r.psId = "default-ps";
    r.psPwd = "default-pwd";
    r.appId = "default-app";
    r.appKey = "default-key";
    r.studentId = "start-student";
    r.stuIrcId = "old-irc";
    r.headToken = "old-media";
    r.teacherUid = 55;
    r.virtualTeacherUid = 66;
    return r;
}

QVariantMap recordFields(const ContextRecord &r)
{
    return {{"psId", r.psId}, {"psPwd", r.psPwd}, {"appId", r.appId}, {"appKey", r.appKey},
            {"studentId", r.studentId}, {"stuIrcId", r.stuIrcId}, {"ircRooms", r.ircRooms.join('|')},
            {"headToken", r.headToken}, {"teacherUid", r.teacherUid}, {"virtualTeacherUid", r.virtualTeacherUid},
            {"serverTime", r.serverTime}};
}

QJsonObject removePath(QJsonObject o, const QStringList &path)
{
    if (path.size() == 1) {
        o.remove(path.first());
        return o;
    }
    o.insert(path.first(), removePath(o.value(path.first()).toObject(), path.mid(1)));
    return o;
}

QJsonObject setPath(QJsonObject o, const QStringList &path, const QJsonValue &v)
{
    if (path.size() == 1) {
        o.insert(path.first(), v);
        return o;
    }
    o.insert(path.first(), setPath(o.value(path.first()).toObject(), path.mid(1), v));
    return o;
}

}  // namespace

class TestRoom : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_work;
    zor::http::Server m_http;
    QJsonObject m_reply;
    int m_status = 200;

    QJsonObject enterRoomConfig(const QString &token = "ol-token-1") const
    {
        return QJsonObject{{"teacher_id", 2001}, {"student_id", 3001}, {"scene_id", 10001}, {"course_id", 1001},
                           {"token", token}, {"enterRoomUrl", m_http.baseUrl() + "/room/enter"}};
    }

    // Sends the request through the module and waits for its one result.
    QList<QVariant> enterRoom(MessageBoxWatcher *boxes = nullptr, const QJsonObject &config = {})
    {
        QSignalSpy spy(LiveListManage::instance(), &LiveListManage::enterRoomResult);
        LiveListManage::instance()->create(config.isEmpty() ? enterRoomConfig() : config, nullptr);
        if (!zortest::waitUntil([&] { return spy.count() > 0; }, 15000))
            return {};
        QTest::qWait(boxes ? 50 : 0);
        return spy.count() == 1 ? spy.first() : QList<QVariant>{};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QDir::setCurrent(m_work.path());  // the diagnostic copies land here
        m_http.route("POST", "/room/enter", [this](const zor::http::Request &) {
            return zor::http::Response::json(QJsonDocument(m_reply).toJson(QJsonDocument::Compact), m_status);
        });
        QVERIFY(m_http.listen());
        zor::network::NetworkHelper::initialize();
    }

    void init()
    {
        m_http.clearRequests();
        m_status = 200;
        m_reply = fullReply();
        Context::instance()->data() = presetRecord();
    }

    // ---- start parameter -------------------------------------------------

    void startParameterKeys_data()
    {
        QTest::addColumn<QByteArray>("param");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("ids as strings")
            << QByteArray(R"({"teacherZbyId":"123","zbyStudentId":"456","planId":"1001"})")
            << QVariantMap{{"teacherId", "123"}, {"teacher_id", 123}, {"studentId", "456"}, {"student_id", 456},
                           {"recordPlanId", "1001"}, {"course_id", 1001}, {"planId", 1001}};
        QTest::newRow("ids as numbers")
            << QByteArray(R"({"teacherZbyId":123,"zbyStudentId":456,"planId":1001})")
            << QVariantMap{{"teacherId", "123"}, {"teacher_id", 0}, {"studentId", "456"}, {"student_id", 0},
                           {"recordPlanId", "1001"}, {"course_id", 1001}};
        QTest::newRow("id text that is no number")
            << QByteArray(R"({"teacherZbyId":"t-9","planId":"p1"})")
            << QVariantMap{{"teacherId", "t-9"}, {"teacher_id", 0}, {"recordPlanId", "p1"}, {"course_id", 0}};
        QTest::newRow("courseware_type 0 becomes 1") << QByteArray(R"({"courseware_type":0})")
                                                     << QVariantMap{{"coursewareType", 1}};
        QTest::newRow("courseware_type absent becomes 1") << QByteArray("{}") << QVariantMap{{"coursewareType", 1}};
        QTest::newRow("courseware_type 2") << QByteArray(R"({"courseware_type":2})")
                                           << QVariantMap{{"coursewareType", 2}};
        QTest::newRow("courseware_type as text") << QByteArray(R"({"courseware_type":"2"})")
                                                 << QVariantMap{{"coursewareType", 2}};
        QTest::newRow("urlArray: last match wins")
            << QByteArray(R"({"urlArray":[{"name":"getThumbsUpList","url":"u1"},{"name":"x","url":"u2"},)"
                          R"(7,{"name":"getThumbsUpList","url":"u3"}]})")
            << QVariantMap{{"thumbsUpListUrl", "u3"}};
        QTest::newRow("urlArray: names match with case")
            << QByteArray(R"({"urlArray":[{"name":"getthumbsuplist","url":"u1"}]})")
            << QVariantMap{{"thumbsUpListUrl", ""}};
        QTest::newRow("evaluationOpen as text reads 0") << QByteArray(R"({"evaluationOpen":"1"})")
                                                        << QVariantMap{{"evaluationOpen", 0}};
        QTest::newRow("evaluationOpen as number") << QByteArray(R"({"evaluationOpen":1})")
                                                  << QVariantMap{{"evaluationOpen", 1}};
        QTest::newRow("strings only where a string is read")
            << QByteArray(R"({"userName":12,"name":"Li","title":true,"oltoken":5,"ipcName":"ZSTU_1_1"})")
            << QVariantMap{{"userName", ""}, {"name", "Li"}, {"courseName", "Li"}, {"title", ""}, {"token_req", ""},
                           {"ipcName", "ZSTU_1_1"}};
        QTest::newRow("numbers read from text")
            << QByteArray(R"({"type":"3","mode":2.0,"stime":"1700000000123","sex":1})")
            << QVariantMap{{"type", 3}, {"type2", 3}, {"mode", 2}, {"stime", 1700000000123LL}, {"sex", "1"}};
        QTest::newRow("no ipcName") << QByteArray(R"({"planId":"1"})") << QVariantMap{{"ipcName", ""}};
        QTest::newRow("request keys")
            << QByteArray("{\"oltoken\":\"ol\",\"token\":\"tk\",\"enterRoomUrl\":\"https://h/e\",\"uid\":\"u\",\"userId\":\"i\"}")
            << QVariantMap{{"token_req", "ol"}, {"enterRoomUrl", "https://h/e"}, {"scene_id", 10001},
                           {"recordToken", "tk"}, {"uid", "u"}, {"userId", "i"}, {"olToken", "ol"}};
        QTest::newRow("not an object")
            << QByteArray(R"(["teacherZbyId","123"])")
            << QVariantMap{{"teacherId", ""}, {"teacher_id", 0}, {"coursewareType", 1}, {"ipcName", ""},
                           {"scene_id", 10001}, {"enterRoomUrl", ""}};
        QTest::newRow("not JSON") << QByteArray("teacherZbyId=123")
                                  << QVariantMap{{"teacherId", ""}, {"coursewareType", 1}};
    }

    void startParameterKeys()
    {
        QFETCH(QByteArray, param);
        QFETCH(QVariantMap, expected);
        ContextRecord record;
        const StartParameter p = StartParameter::read(startparam::parseObject(param), record);
        const QJsonObject req = p.enterRoomRequest;
        const QVariantMap actual{
            {"teacherId", record.teacherId}, {"studentId", record.studentId}, {"recordPlanId", record.planId},
            {"teacher_id", req.value("teacher_id").toInt()}, {"student_id", req.value("student_id").toInt()},
            {"course_id", req.value("course_id").toInt()}, {"scene_id", req.value("scene_id").toInt()},
            {"token_req", req.value("token").toString()}, {"enterRoomUrl", req.value("enterRoomUrl").toString()},
            {"planId", p.planId}, {"coursewareType", p.coursewareType}, {"thumbsUpListUrl", p.thumbsUpListUrl},
            {"evaluationOpen", p.evaluationOpen}, {"ipcName", p.ipcName}, {"userName", record.userName},
            {"name", record.name}, {"courseName", record.courseName}, {"title", record.title},
            {"type", record.type}, {"type2", record.type2}, {"mode", record.mode}, {"stime", record.stime},
            {"sex", record.sex}, {"recordToken", record.token}, {"uid", p.uid}, {"userId", p.userId},
            {"olToken", p.olToken}};
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(actual.contains(it.key()), qPrintable(it.key()));
            QVERIFY2(actual.value(it.key()) == it.value(),
                     qPrintable(QString("%1: got %2, expected %3")
                                    .arg(it.key(), actual.value(it.key()).toString(), it.value().toString())));
        }
    }

    void serviceHostsComeFromTheParameter()
    {
        ContextRecord record;
        const QByteArray param = "{\"enterRoomUrl\":\"https://api.Example.com/e\",\"host\":\"www.example.com\","
                                 "\"urlArray\":[{\"name\":\"a\",\"url\":\"https://cdn.example.com/x\"}],"
                                 "\"strGetUploadConfigUrl\":\"https://api.example.com/u\",\"classEvaluationUrl\":\"\"}";
        const StartParameter p = StartParameter::read(startparam::parseObject(param), record);
        QCOMPARE(p.serviceHosts, (QStringList{"api.example.com", "cdn.example.com", "www.example.com"}));
    }

    // Credentials go only with the request they were added for, and only to
    // the service's own hosts; other headers keep their process-wide rule.
    void credentialsStayWithTheirRequestAndHost()
    {
        using zor::network::NetworkHelper;
        // The foreign host is "localhost": without a loopback entry for it
        // the first request never arrives, which would read as a wrong count.
        const QHostInfo localhost = QHostInfo::fromName("localhost");
        const bool loopback = std::any_of(localhost.addresses().cbegin(), localhost.addresses().cend(),
                                          [](const QHostAddress &a) { return a.isLoopback(); });
        if (!loopback)
            QFAIL("\"localhost\" does not resolve to a loopback address on this machine (see /etc/hosts); "
                  "this test needs it as a second name for 127.0.0.1");
        zor::http::Server other;  // the same loopback server under another name
        other.route("POST", "/x", [](const zor::http::Request &) { return zor::http::Response::json("{}"); });
        QVERIFY(other.listen());
        const QString serviceUrl = other.baseUrl() + "/x";
        const QString foreignUrl = QString("http://localhost:%1/x").arg(other.port());
        const auto post = [](const QString &url) {
            NetworkHelper helper;
            QSignalSpy spy(&helper, &NetworkHelper::httpFinished);
            helper.post(url, "{}", false, 5000);
            return spy.wait(8000);
        };
        NetworkHelper::setServiceHosts({"127.0.0.1"});
        NetworkHelper::setCookies("zorstu=cookie-secret;");
        NetworkHelper::addRawHeader("token", "t-foreign");
        NetworkHelper::addRawHeader("X-Id", "7");
        QVERIFY(post(foreignUrl));
        NetworkHelper::addRawHeader("token", "t-service");
        QVERIFY(post(serviceUrl));
        QVERIFY(post(serviceUrl));
        NetworkHelper::setServiceHosts({});
        NetworkHelper::setCookies(QByteArray());
        NetworkHelper::clearRawHeaders();

        const auto reqs = other.requests();
        QCOMPARE(reqs.size(), 3);
        QCOMPARE(reqs.at(0).header("token"), QByteArray());
        QCOMPARE(reqs.at(0).header("Cookie"), QByteArray());
        QCOMPARE(reqs.at(0).header("X-Id"), QByteArray("7"));
        QCOMPARE(reqs.at(1).header("token"), QByteArray("t-service"));
        QVERIFY(reqs.at(1).header("Cookie").contains("cookie-secret"));
        QCOMPARE(reqs.at(2).header("token"), QByteArray());  // not carried over
        QVERIFY(reqs.at(2).header("Cookie").contains("cookie-secret"));
        QCOMPARE(reqs.at(2).header("X-Id"), QByteArray("7"));
    }

    void startParameterSource_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("fileBytes");
        const QByteArray file("{\"file\":1}");
        const QByteArray huge = "{\"pad\":\"" + QByteArray(2 * 1024 * 1024, 'p') + "\"}";
        const QByteArray exact(startparam::kMaxBytes, ' ');
        QTest::newRow("argument over 1 MiB") << QStringList{QString::fromLatin1(huge)} << true << false
                                            << QByteArray() << file;
        QTest::newRow("argument of multi-byte text over 1 MiB")
            << QStringList{QString(startparam::kMaxBytes / 2 + 1, QChar(0x674e))} << true << false << QByteArray()
            << file;
        QTest::newRow("data.json over 1 MiB") << QStringList{} << true << false << QByteArray() << huge;
        QTest::newRow("data.json of exactly 1 MiB") << QStringList{} << true << true << exact << exact;
        QTest::newRow("one argument") << QStringList{R"({"a":"李"})"} << true << true
                                      << QString(R"({"a":"李"})").toUtf8() << file;
        QTest::newRow("no argument: data.json") << QStringList{} << true << true << file << file;
        QTest::newRow("two arguments: data.json") << QStringList{"x", "y"} << true << true << file << file;
        QTest::newRow("no argument, no file") << QStringList{} << false << false << QByteArray() << file;
    }

    void startParameterSource()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, withFile);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, fileBytes);
        QTemporaryDir dir;
        const QString path = dir.path() + "/data.json";
        if (withFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes);
        }
        QByteArray out;
        QString error;
        QCOMPARE(startparam::loadBytes(args, path, &out, &error), ok);
        QCOMPARE(out, bytes);
        QCOMPARE(error.isEmpty(), ok);
        if (fileBytes.size() > startparam::kMaxBytes || (!args.isEmpty() && args.first().size() > 1000))
            QVERIFY2(error.contains("larger than"), qPrintable(error));
    }

    void startParameterThatIsNotAnObjectIsDescribedNotEchoed_data()
    {
        QTest::addColumn<QByteArray>("param");
        QTest::newRow("truncated") << QByteArray("{\"token\":\"tk-9\",\"planId\":\"1");
        QTest::newRow("single quotes") << QByteArray("{\'token\':\'tk-9\'}");
        QTest::newRow("array") << QByteArray(R"(["tk-9"])");
        QTest::newRow("plain text") << QByteArray("token tk-9");
    }

    void startParameterThatIsNotAnObjectIsDescribedNotEchoed()
    {
        QFETCH(QByteArray, param);
        const QString line = startparam::describeNonObject(param);
        QVERIFY(line.contains(QString("%1 bytes").arg(param.size())));
        QVERIFY(!line.contains("tk-9"));
        QVERIFY(startparam::describeNonObject(R"({"token":"tk-9"})").isEmpty());
    }

    void startParameterCopyIsMasked()
    {
        const QByteArray masked =
            startparam::masked(R"({"token":"tk-1","oltoken":"ol-2","userName":"li","nested":{"token":"tk-3"}})");
        for (const char *secret : {"tk-1", "ol-2", "tk-3"})
            QVERIFY2(!masked.contains(secret), masked.constData());
        QVERIFY(masked.contains("li"));
    }

    // ---- enter-room request and record -----------------------------------

    void enterRoomRequestIsExact()
    {
        const QList<QVariant> result = enterRoom();
        QCOMPARE(result.value(0).toBool(), true);
        const auto requests = m_http.requestsTo("/room/enter");
        QCOMPARE(requests.size(), 1);
        const zor::http::Request &req = requests.first();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.body, QByteArray("{\n"
                                      "    \"course_id\": 1001,\n"
                                      "    \"scene_id\": 10001,\n"
                                      "    \"student_id\": 3001,\n"
                                      "    \"teacher_id\": 2001,\n"
                                      "    \"token\": \"ol-token-1\"\n"
                                      "}\n"));
        int contentTypes = 0;
        for (const auto &h : req.headers) {
            if (h.first.compare("content-type", Qt::CaseInsensitive) == 0) {
                ++contentTypes;
                QCOMPARE(h.second, QByteArray("application/json"));
            }
            QVERIFY2(h.first.compare("token", Qt::CaseInsensitive) != 0, "no token header on this request");
        }
        QCOMPARE(contentTypes, 1);
    }

    void fullReplyFillsTheRecord()
    {
        const QList<QVariant> result = enterRoom();
        QCOMPARE(result, (QList<QVariant>{true, QString()}));
        const ContextRecord &r = Context::instance()->data();
        QCOMPARE(r.appId, QString("app-1"));
        QCOMPARE(r.appKey, QString("key-secret"));
        QCOMPARE(r.stuIrcId, QString("irc-7"));
        QCOMPARE(r.ircRooms, QStringList{"#a,#b"});  // the whole text, one entry
        QCOMPARE(r.studentId, QString("3001"));
        QCOMPARE(r.headToken, QString("media-secret"));
        QCOMPARE(r.psId, QString("ps-1"));
        QCOMPARE(r.psPwd, QString("pwd-secret"));
        QCOMPARE(r.teacherUid, 2001);
        QCOMPARE(r.virtualTeacherUid, 9001);
        QCOMPARE(r.serverTime, 1700000000);
        // "data"."nowTime" sets the clock last.
        QVERIFY(qAbs(DateTime::instance()->currentMSecsSinceEpoch() - 1700000100000LL) < 5000);
        QCOMPARE(LiveListManage::instance()->data()->initModuleUrl(), QString("http://127.0.0.1:1/init"));
        QCOMPARE(LiveListManage::instance()->data()->roomInfoRead(), 1);
    }

    void partialReplies_data()
    {
        QTest::addColumn<QStringList>("removed");   // path of the member taken out ("" for none)
        QTest::addColumn<QStringList>("emptied");   // path of an object set to {}
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap kept = recordFields(presetRecord());
        QTest::newRow("no configs") << QStringList{"result", "configs"} << QStringList{}
                                    << QVariantMap{{"stuIrcId", kept["stuIrcId"]}, {"ircRooms", ""},
                                                   {"appId", "app-1"}, {"psId", "ps-1"}};
        QTest::newRow("no rtc") << QStringList{"result", "rtc"} << QStringList{}
                                << QVariantMap{{"studentId", kept["studentId"]}, {"psId", kept["psId"]},
                                               {"psPwd", kept["psPwd"]}, {"headToken", kept["headToken"]},
                                               {"teacherUid", 55}, {"virtualTeacherUid", 66}, {"stuIrcId", "irc-7"}};
        QTest::newRow("rtc without student") << QStringList{"result", "rtc", "student"} << QStringList{}
                                             << QVariantMap{{"studentId", kept["studentId"]},
                                                            {"psId", kept["psId"]}, {"teacherUid", 2001}};
        QTest::newRow("rtc without teacher") << QStringList{"result", "rtc", "teacher"} << QStringList{}
                                             << QVariantMap{{"teacherUid", 55}, {"virtualTeacherUid", 9001}};
        QTest::newRow("teacher {}") << QStringList{} << QStringList{"result", "rtc", "teacher"}
                                    << QVariantMap{{"teacherUid", 0}};
        QTest::newRow("rtc without virtualTeacher") << QStringList{"result", "rtc", "virtualTeacher"}
                                                    << QStringList{} << QVariantMap{{"virtualTeacherUid", 66}};
        QTest::newRow("student {}") << QStringList{} << QStringList{"result", "rtc", "student"}
                                    << QVariantMap{{"studentId", ""}, {"psId", ""}, {"psPwd", ""}, {"headToken", ""}};
        QTest::newRow("no appKey in result") << QStringList{"result", "appKey"} << QStringList{}
                                             << QVariantMap{{"appKey", ""}, {"appId", "app-1"}};
    }

    void partialReplies()
    {
        QFETCH(QStringList, removed);
        QFETCH(QStringList, emptied);
        QFETCH(QVariantMap, expected);
        if (!removed.isEmpty())
            m_reply = removePath(m_reply, removed);
        if (!emptied.isEmpty())
            m_reply = setPath(m_reply, emptied, QJsonObject());
        QCOMPARE(enterRoom().value(0).toBool(), true);
        const QVariantMap actual = recordFields(Context::instance()->data());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(actual.value(it.key()) == it.value(),
                     qPrintable(QString("%1: got %2, expected %3")
                                    .arg(it.key(), actual.value(it.key()).toString(), it.value().toString())));
    }

    void serverClock_data()
    {
        QTest::addColumn<QJsonValue>("resultNow");   // undefined: absent
        QTest::addColumn<QJsonValue>("dataNow");
        QTest::addColumn<qint64>("expectedMs");      // 0: local time
        QTest::newRow("data nowTime wins") << QJsonValue(1700000000) << QJsonValue("1700000100") << 1700000100000LL;
        QTest::newRow("data nowTime as number") << QJsonValue(1700000000) << QJsonValue(1700000200.0)
                                                << 1700000200000LL;
        QTest::newRow("no data nowTime keeps result's") << QJsonValue(1700000000) << QJsonValue(QJsonValue::Undefined)
                                                        << 1700000000000LL;
        QTest::newRow("data nowTime 0 keeps result's") << QJsonValue(1700000000) << QJsonValue(0) << 1700000000000LL;
        QTest::newRow("data nowTime negative") << QJsonValue(1700000000) << QJsonValue("-5") << 1700000000000LL;
        QTest::newRow("data nowTime not a number") << QJsonValue(1700000000) << QJsonValue("soon")
                                                   << 1700000000000LL;
        QTest::newRow("result nowTime as text") << QJsonValue("1700000300") << QJsonValue(QJsonValue::Undefined)
                                                << 1700000300000LL;
        QTest::newRow("no nowTime at all: local time") << QJsonValue(QJsonValue::Undefined)
                                                       << QJsonValue(QJsonValue::Undefined) << 0LL;
    }

    void serverClock()
    {
        QFETCH(QJsonValue, resultNow);
        QFETCH(QJsonValue, dataNow);
        QFETCH(qint64, expectedMs);
        m_reply = fullReply(0, dataNow);
        m_reply = resultNow.isUndefined() ? removePath(m_reply, {"result", "nowTime"})
                                          : setPath(m_reply, {"result", "nowTime"}, resultNow);
        DateTime::instance()->setServerTime(42);  // something else first
        QCOMPARE(enterRoom().value(0).toBool(), true);
        const qint64 expected = expectedMs ? expectedMs : QDateTime::currentMSecsSinceEpoch();
        const qint64 got = DateTime::instance()->currentMSecsSinceEpoch();
        QVERIFY2(qAbs(got - expected) < 5000, qPrintable(QString("clock %1, expected %2").arg(got).arg(expected)));
    }

    void failedEntry_data()
    {
        // The box and the result show the reply's "msg"; without one, the
        // fixed text for a reply that holds no room, or the network helper's
        // error for a failed request (only its form is known here).
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pattern");   // for the helper's error
        // The classroom's translation is installed: the box shows its text.
        const QString noRoom = QString::fromUtf8("服务返回的数据中没有教室信息。");
        QTest::newRow("error status with msg") << 500 << QByteArray(R"({"code":500,"msg":"server busy"})")
                                               << "server busy" << QString();
        QTest::newRow("error status, empty msg") << 401 << QByteArray(R"({"code":401,"msg":""})") << QString()
                                                 << "401|[Aa]uthenticat|/room/enter";
        QTest::newRow("error status, no JSON") << 502 << QByteArray("<html>bad gateway</html>") << QString()
                                               << "502|[Gg]ateway|/room/enter";
        QTest::newRow("success without result, with msg") << 200 << QByteArray(R"({"code":7,"msg":"no lesson"})")
                                                          << "no lesson" << QString();
        QTest::newRow("success without result, no msg") << 200 << QByteArray(R"({"code":0})") << noRoom
                                                         << QString();
        QTest::newRow("success without result, empty msg") << 200 << QByteArray(R"({"code":0,"msg":""})")
                                                           << noRoom << QString();
        QTest::newRow("result not an object") << 200 << QByteArray(R"({"result":"x","msg":"odd"})") << "odd"
                                              << QString();
        QTest::newRow("result not an object, no msg") << 200 << QByteArray(R"({"result":[1]})") << noRoom
                                                      << QString();
    }

    void failedEntry()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, pattern);
        m_status = status;
        m_reply = QJsonDocument::fromJson(body).object();
        zor::http::Server raw;  // serves the body exactly as given
        raw.route("POST", "/room/enter", [&](const zor::http::Request &) {
            return zor::http::Response::json(body, status);
        });
        QVERIFY(raw.listen());
        QJsonObject config = enterRoomConfig();
        config.insert("enterRoomUrl", raw.baseUrl() + "/room/enter");
        MessageBoxWatcher boxes;
        const QList<QVariant> result = enterRoom(&boxes, config);
        QCOMPARE(result.size(), 2);
        QCOMPARE(result.at(0).toBool(), false);
        const QString text = result.at(1).toString();
        if (pattern.isEmpty())
            QCOMPARE(text, message);
        else
            QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
        QCOMPARE(boxes.texts, QStringList{text});
        // Nothing of the record changed.
        QCOMPARE(recordFields(Context::instance()->data()), recordFields(presetRecord()));
    }

    void unreachableServiceShowsTheHelpersError()
    {
        QJsonObject config = enterRoomConfig();
        config.insert("enterRoomUrl", QString("http://127.0.0.1:%1/room/enter").arg(zortest::refusingLoopbackPort()));
        MessageBoxWatcher boxes;
        const QList<QVariant> result = enterRoom(&boxes, config);
        QCOMPARE(result.value(0).toBool(), false);
        QVERIFY(!result.value(1).toString().isEmpty());
        QCOMPARE(boxes.texts, QStringList{result.value(1).toString()});
    }

    void replyCopyIsMaskedAtEveryDepth()
    {
        m_reply = setPath(m_reply, {"data", "deep"}, QJsonArray{QJsonObject{{"token", "deep-secret"}}});
        QCOMPARE(enterRoom().value(0).toBool(), true);
        const QByteArray copy = zortest::readFile(m_work.path() + "/" + LiveListData::kResultCopyFile);
        QVERIFY(copy.contains("\"appId\":\"app-1\""));
        for (const char *secret : {"key-secret", "pwd-secret", "media-secret", "deep-secret"})
            QVERIFY2(!copy.contains(secret), copy.constData());
    }

    // The entry by plan is not started by the classroom; its status steps
    // still behave as the module expects.
    void entryStatusSteps()
    {
        LiveListData data;
        QSignalSpy results(&data, &LiveListData::enterRoomResult);
        data.processEnterStatus(5);  // nobody answers downWare: back to 0
        QCOMPARE(data.entryStatus(), 0);
        QCOMPARE(results.count(), 0);

        QObject receiver;
        connect(&data, &LiveListData::downWare, &receiver, [] { return true; }, Qt::DirectConnection);
        data.processEnterStatus(4);  // 4 goes on to 5
        QCOMPARE(data.entryStatus(), 5);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.first().at(0).toBool(), true);

        data.onGetModuleDataResult(true, QJsonObject{{"data", QJsonObject{{"plugins", QJsonArray{}}}}}, QString());
        QVERIFY(DataCenter::instance()->m_moduleData.contains("plugins"));
        data.onGetModuleDataResult(false, QJsonObject{{"msg", "no modules"}}, "error text");
        QCOMPARE(results.last(), (QList<QVariant>{false, QString("no modules")}));
    }

    // ---- control channel -------------------------------------------------

    void controlMessagesAreExactLines()
    {
        ControlServer server(uniqueName("lines"));
        ZorIpcClient client;
        client.sendMessage(controlmsg::enterRoom());  // no server named yet: dropped, not queued
        client.connectToServer(server.server.serverName());
        client.sendMessage(controlmsg::enterRoom());
        const QJsonObject endOfClass = controlmsg::leaveRoom(QJsonObject{{"evaluationUrl", "from-caller"}},
                                                             "https://eval", "sid-1");
        const QJsonObject topBar = controlmsg::leaveRoom(QJsonObject{}, "https://eval", QString());
        client.sendMessage(QJsonDocument(endOfClass).toJson(QJsonDocument::Compact));
        client.sendMessage(QJsonDocument(topBar).toJson(QJsonDocument::Compact));
        QVERIFY(client.waitForWritten(3000));
        const QByteArray expected = "{\"type\":\"enterRoom\"}\r\n"
                                    "{\"evaluationUrl\":\"https://eval\",\"sid\":\"sid-1\",\"type\":\"leaveRoom\"}\r\n"
                                    "{\"sid\":\"\",\"type\":\"leaveRoom\"}\r\n";
        QVERIFY(zortest::waitUntil([&] { return server.received.size() >= expected.size(); }));
        QCOMPARE(server.received, expected);
    }

    void withoutServerNameNothingIsSent()
    {
        ZorIpcClient client;
        client.sendMessage(controlmsg::enterRoom());
        QVERIFY(!client.hasSocket());
        QVERIFY(!client.waitForWritten(10));
    }

    // ---- module table ----------------------------------------------------

    void moduleRecords_data()
    {
        QTest::addColumn<QByteArray>("moduleData");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no plugins") << QByteArray("{}") << QStringList{};
        QTest::newRow("empty record") << QByteArray(R"({"plugins":[{}]})") << QStringList{"Module data is null."};
        QTest::newRow("LiveListManage has no factory")
            << QByteArray(R"({"plugins":[{"moduleId":8}]})")
            << QStringList{"bool __thiscall StuMainWindow::matchModules(int,class QByteArray &,class QJsonObject &) 8 \"LiveListManage\"",
                           "Can not find module id: 8 , name: \"LiveListManage\""};
        QTest::newRow("unknown id") << QByteArray(R"({"plugins":[{"moduleId":16}]})")
                                    << QStringList{"Module id: 16 , name is null."};
        QTest::newRow("id 0 is looked up as NULL")
            << QByteArray(R"({"plugins":[{"moduleId":0}]})")
            << QStringList{"bool __thiscall StuMainWindow::matchModules(int,class QByteArray &,class QJsonObject &) 0 \"NULL\"",
                           "Can not find module id: 0 , name: \"NULL\""};
    }

    void moduleRecords()
    {
        QFETCH(QByteArray, moduleData);
        QFETCH(QStringList, messages);
        static QStringList seen;
        seen.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { seen << text; });
        QWidget window;
        modules::initModules(QJsonDocument::fromJson(moduleData).object(), {&window, nullptr, nullptr});
        qInstallMessageHandler(previous);
        QCOMPARE(seen, messages);
    }


    // Wiring of a module that a factory makes: per-id configuration, the
    // interaction bar for id 2, the window's slots, and nothing at all when
    // the module fails to set itself up.
    void moduleWiring_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("createResult");
        QTest::addColumn<QJsonObject>("expectedConfig");
        QTest::addColumn<QStringList>("expectedCalls");
        const QStringList wired{"log:cat", "notice:n1", "topic:doodlingStatus=1", "notice:from-notes"};
        QTest::newRow("RedPaperManager") << 2 << true
                                         << QJsonObject{{"moduleId", 2}, {"planId", 1001}}
                                         << QStringList{"button:7"} + wired;
        QTest::newRow("ClassRankManager") << 58 << true
                                          << QJsonObject{{"moduleId", 58}, {"planId", 1001}, {"bizId", 2}}
                                          << wired;
        QTest::newRow("InteractTestManager") << 3 << true << QJsonObject{{"moduleId", 3}} << wired;
        QTest::newRow("create fails") << 3 << false << QJsonObject{{"moduleId", 3}} << QStringList{};
    }

    void moduleWiring()
    {
        QFETCH(int, id);
        QFETCH(bool, createResult);
        QFETCH(QJsonObject, expectedConfig);
        QFETCH(QStringList, expectedCalls);
        const QByteArray name = QMetaEnum::fromType<Utils::ModuleType>().valueToKey(id);
        const QByteArray shortName = name.mid(name.indexOf('_') + 1);
        modules::table().insert(shortName, &makeFakeModule);
        DataCenter::instance()->m_liveInfo.text1 = "1001";
        FakeModule::s_createResult = createResult;
        ModuleHost window;
        ModuleHost buttons;
        NoteSignals notes;
        modules::initModules(QJsonObject{{"plugins", QJsonArray{QJsonObject{{"moduleId", id}}}}},
                             {&window, &buttons, &notes});
        modules::table().remove(shortName);
        QVERIFY(FakeModule::s_last);
        std::unique_ptr<FakeModule> module(FakeModule::s_last.data());
        QCOMPARE(FakeModule::s_lastConfig, expectedConfig);

        emit module->addButton(nullptr, 7);
        emit module->logToUpload("cat", QJsonObject{});
        emit module->updateIRCNotice("n1");
        emit module->updateIRCTopic("doodlingStatus", 1);
        emit notes.updateIRCNotice("from-notes");
        QCOMPARE(buttons.calls + window.calls, expectedCalls);
    }


    // The main window walks DataCenter's module data and serves what its
    // modules ask: a topic key for every room, the number of people online.
    void mainWindowServesItsModules()
    {
        modules::table().insert("InteractTestManager", &makeFakeModule);
        FakeModule::s_createResult = true;
        DataCenter::instance()->m_moduleData =
            QJsonObject{{"plugins", QJsonArray{QJsonObject{{"moduleId", 3}, {"cfg", "x"}}}}};
        StuMainWindow window;
        window.initModules();
        modules::table().remove("InteractTestManager");
        DataCenter::instance()->m_moduleData = QJsonObject{};
        QVERIFY(FakeModule::s_last);
        std::unique_ptr<FakeModule> module(FakeModule::s_last.data());
        QCOMPARE(FakeModule::s_lastConfig.value("cfg").toString(), QString("x"));

        IrcRoomInfo::instance()->initRooms("#zor_room_1");
        const QString room = IrcRoomInfo::roomKeyOf("#zor_room_1");
        emit module->updateIRCTopic("doodlingStatus", 1);
        QCOMPARE(IrcRoomInfo::instance()->roomEntry(room).topic.value("doodlingStatus").toInt(), 1);

        IrcRoomInfo::instance()->addPresence("s_room_test");
        QCOMPARE(window.onIrcOnlineNum(), IrcRoomInfo::instance()->onlineCount());
        QVERIFY(window.onIrcOnlineNum() >= 1);
        IrcRoomInfo::instance()->removePresence("s_room_test");
    }

    // The main window hands courseware pages their commands, the lesson chat
    // and the configured page origins; other origins stay refused.
    void mainWindowConnectsTheBridge()
    {
        zortest::TempHome home;
        QVERIFY(Utils::writeSetting("bridge", "coursewareOrigins", "https://courseware.example:8443"));
        VkIrcNotice::setSender(nullptr);
        StuMainWindow window;
        QVERIFY(VkIrcNotice::hasSender());
        std::unique_ptr<VkPluginBase> command(HybirdPluginManager::instance()->getPlugin("common.getVersion"));
        QVERIFY(command);
        const VkOriginAllowList allow = VkPluginManager::instance()->allowList();
        QVERIFY(allow.allows(QUrl("https://courseware.example:8443/lesson/1.html")));
        QVERIFY(!allow.allows(QUrl("https://elsewhere.example/lesson/1.html")));
        QVERIFY(allow.allows(QUrl::fromLocalFile(VkBridgeConfig::pagesFolder() + "/index.html")));
    }

    // ---- the classroom's end ---------------------------------------------

    // The leave line as the student program receives it, and a failed entry
    // that ends the classroom without one; the process ends either way.
    void classroomEnd_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("end of class")
            << QByteArray("class-over")
            << QByteArray("{\"evaluationUrl\":\"\",\"sid\":\"\",\"type\":\"leaveRoom\"}\r\n");
        QTest::newRow("top bar close") << QByteArray("top-bar") << QByteArray("{\"sid\":\"\",\"type\":\"leaveRoom\"}\r\n");
        // More than the socket takes at once: the process must not end
        // before the rest has been written.
        QTest::newRow("large leave message")
            << QByteArray("large")
            << "{\"note\":\"" + QByteArray(kLargeNoteSize, 'n') + "\",\"sid\":\"\",\"type\":\"leaveRoom\"}\r\n";
        QTest::newRow("failed entry sends no leave line")
            << QByteArray("failed-entry") << QByteArray("{\"type\":\"enterRoom\"}\r\n");
    }

    void classroomEnd()
    {
        QFETCH(QByteArray, role);
        QFETCH(QByteArray, expected);
        ControlServer control(uniqueName("end_" + role));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {kChildRole, QString::fromLatin1(role), control.name()});
        QVERIFY(child.waitForStarted(5000));
        const bool ended = zortest::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 20000);
        if (!ended) {
            child.kill();
            child.waitForFinished(2000);
        }
        QVERIFY(ended);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(zortest::waitUntil([&] { return control.peerGone || control.received.size() >= expected.size(); }));
        QTest::qWait(50);
        QCOMPARE(control.received.size(), expected.size());
        QVERIFY(control.received == expected);
    }

    // ---- the program -----------------------------------------------------

    // Started as the student program starts it, against the development
    // service: the room is entered and the control channel says so, and the
    // enterRoom line is sent before the reply has come.
    void programEntersTheRoomAndReportsIt_data()
    {
        QTest::addColumn<bool>("plain");
        // Over HTTPS the program trusts the service through ca-bundle.crt in
        // its own folder, which the service writes there at start.
        QTest::newRow("https") << false;
        QTest::newRow("plain http") << true;
    }

    void programEntersTheRoomAndReportsIt()
    {
        QFETCH(bool, plain);
        zortest::DevServiceProcess devservice(plain ? QStringList{"--no-control", "--plain-urls"}
                                                    : QStringList{"--no-control"});
        QVERIFY2(devservice.start(), qPrintable(devservice.output()));
        ControlServer control(uniqueName("program"));
        QJsonObject param = devservice.startParameter();
        param.insert("ipcName", control.name());

        zortest::TempHome home;
        // Nobody answers the device dialog that room entry opens.
        QDir().mkpath(home.home() + "/zor_kx_student");
        QSettings(home.home() + "/zor_kx_student/setting.ini", QSettings::IniFormat).setValue("devices/autoAccept", "true");
        const auto classroom = startClassroom(param);
        QCOMPARE(classroom->state(), QProcess::Running);
        // The classroom's log tells the story, without the token.
        QByteArray log;
        const auto readLog = [&] {
            log.clear();
            for (const QFileInfo &f : QDir(home.home() + "/zor_kx_student/logs/main").entryInfoList(QDir::Files))
                log += zortest::readFile(f.filePath());
            return log;
        };
        const bool entered = zortest::waitUntil(
            [&] {
                return control.received.contains("\r\n") && !devservice.requestLog().isEmpty()
                       && readLog().contains("SingleApp::onEnterRoomResult(bool,const class QString &) true");
            },
            30000);
        const QByteArray out = stopClassroom(*classroom);
        if (!entered) {
            // QTest cuts a failure's message short: the whole story goes to stderr.
            fprintf(stderr, "--- classroom output\n%s\n--- classroom log\n%s\n--- control line: %s\n"
                            "--- service output\n%s\n--- service requests: %d\n",
                    out.constData(), readLog().constData(), control.received.constData(),
                    qPrintable(devservice.output()), int(devservice.requestLog().size()));
        }
        QVERIFY(entered);
        QCOMPARE(control.received, QByteArray("{\"type\":\"enterRoom\"}\r\n"));
        const QJsonObject request = devservice.requestLog().first();
        QCOMPARE(request.value("path").toString(), QString("/vivadazive/api/course/courseInfo"));
        QCOMPARE(request.value("channel").toString(), QString(plain ? "http" : "https"));
        QCOMPARE(request.value("body").toObject().value("token").toString(), QString("******"));
        QVERIFY(log.contains("LiveListData::onEnterRoomResult()"));
        QVERIFY(!log.contains(param.value("oltoken").toString().toUtf8()));
    }

    void enterRoomLineGoesOutBeforeTheReply()
    {
        zor::http::Server silent;  // takes the request and never answers
        silent.route("POST", "/enter", [](const zor::http::Request &) {
            zor::http::Response r;
            r.delayMs = -1;
            return r;
        });
        QVERIFY(silent.listen());
        ControlServer control(uniqueName("early"));
        const QJsonObject param{{"planId", "1001"}, {"teacherZbyId", "2001"}, {"zbyStudentId", "3001"},
                                {"oltoken", "t"}, {"enterRoomUrl", silent.baseUrl() + "/enter"},
                                {"ipcName", control.name()}};
        zortest::TempHome home;
        const auto classroom = startClassroom(param);
        QCOMPARE(classroom->state(), QProcess::Running);
        const bool sent = zortest::waitUntil(
            [&] { return control.received.contains("\r\n") && !silent.requests().isEmpty(); }, 30000);
        const QByteArray out = stopClassroom(*classroom);
        QVERIFY2(sent, out.constData());
        QCOMPARE(control.received, QByteArray("{\"type\":\"enterRoom\"}\r\n"));
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], kChildRole) == 0)
        return runClassroomChild(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestRoom tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_room.moc"
