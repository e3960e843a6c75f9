// The main web window in a real web view against the development service's
// start page: the start address, the page commands through the page's own
// bridge and their replies, the enter-room types, the events the window
// sends, pages from other origins, and the classroom's life through a
// stand-in child (hide on entering, shown and reloaded at its end).
#include "DevServiceFixture.h"
#include "ModalWait.h"
#include "PageScript.h"
#include "TestEnv.h"
#include "Wait.h"

#include "Context.h"
#include "HybirdPluginManager.h"
#include "MessageBoxW.h"
#include "Utils.h"
#include "WebMainWindow.h"
#include "WebUI.h"
#include "WebViewManager.h"
#include "WebWindowHooks.h"
#include "ZorSubProcess.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QtTest>

namespace {

zortest::DevServiceProcess *s_service = nullptr;

using zortest::evalJs;

}  // namespace

class WebWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startUrlCarriesConsentAndVersion();
    void commandReplies_data();
    void commandReplies();
    void enterRoomUsesOneObjectAndNeverReplies();
    void signInStoresUser_data();
    void signInStoresUser();
    void consentFlagIsWritten();
    void a4PageSizeEventCarriesBooleans();
    void foreignPagesRunNoCommand();
    void classroomLifeHidesAndReloadsWindow();
    void replayResetsClassIdOnlyWhenItOpened();
    void keptReplayStartsNoDataDownload();
    void pageSlotsOutsideTheCommands();
    void classCodeAnswerStartsTheClassroom();
    void changeLoginAsksThenRestarts();

private:
    // Sends a command through the page's bridge; the page keeps the replies.
    void invoke(const QString &plugin, const QJsonObject &data, bool withCallback = true);
    QJsonArray replies();
    QJsonArray events(const QString &name);
    WebMainWindow *m_window = nullptr;
    QWebEnginePage *m_page = nullptr;
};

void WebWindowTest::initTestCase()
{
    QVERIFY2(s_service->start(), qPrintable(s_service->output()));
    Utils::setConfigValue("version", "ver", "1.6.7.0");
    ZorSubProcess *probe = nullptr;
    Q_UNUSED(probe);
}

void WebWindowTest::init()
{
    Context::instance()->data()->loginUrl = s_service->httpBase() + "/vivadazive/page/student/start";
    Utils::setSettingValue("privacy", "privacy", "true");
    m_window = new WebMainWindow;
    m_window->show();
    m_page = m_window->webViewManager()->view()->page();
    QSignalSpy loaded(m_window->webViewManager(), &WebViewManager::loadFinished);
    QVERIFY(loaded.wait(15000));
    // The page has its bridge once its own version request is answered; from
    // then on the test's calls keep their replies in the page.
    QVERIFY(zortest::waitUntil([&] {
        return evalJs(m_page, "document.getElementById('log').textContent.indexOf('version ') >= 0").toBool();
    }, 10000));
    evalJs(m_page, "window.__replies = []");
}

void WebWindowTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
    WebWindowHooks::reset();
}

void WebWindowTest::invoke(const QString &plugin, const QJsonObject &data, bool withCallback)
{
    const QString message = QString::fromUtf8(QJsonDocument(QJsonObject{{"plugin", plugin}, {"sdkVersion", "1.0.1"}, {"data", data}}).toJson(QJsonDocument::Compact));
    evalJs(m_page, withCallback ? QString("window._vkbridge.invoke(%1, function (r) { window.__replies.push(r); })").arg(message)
                                : QString("window._vkbridge.invoke(%1)").arg(message));
}

QJsonArray WebWindowTest::replies()
{
    return QJsonDocument::fromJson(evalJs(m_page, "JSON.stringify(window.__replies)").toString().toUtf8()).array();
}

QJsonArray WebWindowTest::events(const QString &name)
{
    evalJs(m_page, QString("if (!window.__ev) { window.__ev = {}; } if (!window.__ev['%1']) { window.__ev['%1'] = [];"
                           " window._vkbridge.onListenEvent('%1', function (e) { window.__ev['%1'].push(e); }); }").arg(name));
    return QJsonDocument::fromJson(evalJs(m_page, QString("JSON.stringify(window.__ev['%1'])").arg(name)).toString().toUtf8()).array();
}

void WebWindowTest::startUrlCarriesConsentAndVersion()
{
    const QUrl url = m_page->url();
    QCOMPARE(url.path(), QString("/vivadazive/page/student/start"));
    QVERIFY2(WebMainWindow::startUrl().endsWith("/vivadazive/page/student/start?isagree=true&version=1.6.7.0"),
             qPrintable(WebMainWindow::startUrl()));
    const QList<QJsonObject> log = s_service->requestLog();
    bool seen = false;
    for (const QJsonObject &entry : log)
        if (entry.value("path").toString() == "/vivadazive/page/student/start")
            seen = entry.value("query").toObject() == QJsonObject{{"isagree", "true"}, {"version", "1.6.7.0"}};
    QVERIFY2(seen, "the service got the start page request with both values");
}

void WebWindowTest::commandReplies_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("replyData");   // empty: no reply expected
    QTest::addColumn<int>("moves");
    QTest::newRow("getVersion answers a JSON text") << "common.getVersion" << QJsonObject() << R"({"data":"1.6.7.0"})" << 0;
    QTest::newRow("windowMove with x only: reply, no signal") << "common.windowMove" << QJsonObject{{"x", 5}} << "" << 0;
    QTest::newRow("windowMove with x and y") << "common.windowMove" << QJsonObject{{"x", 5}, {"y", 6}} << "" << 1;
    QTest::newRow("unknown plug-in: no reply") << "common.closeHybird" << QJsonObject() << "none" << 0;
}

void WebWindowTest::commandReplies()
{
    QFETCH(QString, plugin);
    QFETCH(QJsonObject, data);
    QFETCH(QString, replyData);
    QFETCH(int, moves);
    QSignalSpy move(HybirdPluginManager::instance(), &HybirdPluginManager::vk_sig_windowMove);
    QSignalSpy sent(HybirdPluginManager::instance(), &HybirdPluginManager::vk_sig_sendToWeb);
    invoke(plugin, data);
    if (replyData == "none") {
        QTest::qWait(500);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(replies().size(), 0);
        return;
    }
    QVERIFY(zortest::waitUntil([&] { return replies().size() == 1; }, 15000));
    const QJsonObject reply = replies().first().toObject();
    QCOMPARE(reply.value("status").toInt(), 1);
    QCOMPARE(reply.value("complete").toInt(), 1);
    QVERIFY2(reply.value("data").isString(), "the reply's data is a string");
    QCOMPARE(reply.value("data").toString(), replyData);
    QCOMPARE(move.count(), moves);
}

void WebWindowTest::enterRoomUsesOneObjectAndNeverReplies()
{
    HybirdPluginManager *registry = HybirdPluginManager::instance();
    QSignalSpy enter(registry, &HybirdPluginManager::vk_sig_enterRoom);
    QObject *first = registry->getPlugin("common.enterRoom");
    invoke("common.enterRoom", QJsonObject{{"type", 7}});
    invoke("common.enterRoom", QJsonObject{{"type", 0}});
    QVERIFY(zortest::waitUntil([&] { return enter.count() == 2; }, 15000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(registry->getPlugin("common.enterRoom"), first);
    QTest::qWait(300);
    QCOMPARE(replies().size(), 0);
}

void WebWindowTest::signInStoresUser_data()
{
    QTest::addColumn<QJsonValue>("userId");
    QTest::newRow("text") << QJsonValue("123");
    QTest::newRow("number") << QJsonValue(123);
}

void WebWindowTest::signInStoresUser()
{
    QFETCH(QJsonValue, userId);
    int reports = 0;
    WebWindowHooks::instance().postHardwareReport = [&] { ++reports; };
    invoke("common.enterRoom", QJsonObject{{"type", 1}, {"token", "tk"}, {"uid", "u9"}, {"userId", userId}}, false);
    invoke("common.enterRoom", QJsonObject{{"type", 1}, {"token", "tk"}, {"uid", "u9"}, {"userId", userId}}, false);
    const ContextData &c = *Context::instance()->data();
    QVERIFY(zortest::waitUntil([&] { return c.userId == 123; }, 15000));
    QCOMPARE(c.token, QString("tk"));
    QCOMPARE(c.uid, QString("u9"));
    QVERIFY(zortest::waitUntil([&] { return m_window->firstSignInDone(); }, 15000));
    QCOMPARE(reports, 1);
    invoke("common.enterRoom", QJsonObject{{"type", 8}}, false);
    invoke("common.enterRoom", QJsonObject{{"type", 1}, {"userId", userId}}, false);
    QVERIFY2(zortest::waitUntil([&] { return reports == 2; }, 15000), "a sign-in after a sign-out reports again");
}

void WebWindowTest::consentFlagIsWritten()
{
    invoke("common.enterRoom", QJsonObject{{"type", 6}, {"checked", false}}, false);
    QVERIFY(zortest::waitUntil([&] { return Utils::getSettingValue("Privacy", "Privacy").toString() == "false"; }, 15000));
    invoke("common.enterRoom", QJsonObject{{"type", 6}, {"checked", true}}, false);
    QVERIFY(zortest::waitUntil([&] { return Utils::getSettingValue("privacy", "privacy").toString() == "true"; }, 15000));
}

void WebWindowTest::a4PageSizeEventCarriesBooleans()
{
    events("set_a4_page_size");
    invoke("common.enterRoom", QJsonObject{{"type", 9}}, false);
    QVERIFY(zortest::waitUntil([&] { return events("set_a4_page_size").size() == 1; }, 15000));
    const QJsonObject event = events("set_a4_page_size").first().toObject();
    QCOMPARE(event.value("status"), QJsonValue(true));
    QCOMPARE(event.value("complete"), QJsonValue(true));
    QVERIFY(event.value("data").toObject().value("A4_width").toDouble() > 0);
    QVERIFY(event.value("data").toObject().value("A4_height").toDouble() > event.value("data").toObject().value("A4_width").toDouble());
}

void WebWindowTest::foreignPagesRunNoCommand()
{
    WebUI *view = m_window->webViewManager()->view();
    QList<QUrl> opened;
    view->customPage()->setExternalOpener([&](const QUrl &u) { opened << u; });
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost));
    const QUrl foreign(QString("http://127.0.0.1:%1/elsewhere").arg(other.serverPort()));
    const QUrl before = m_page->url();
    evalJs(m_page, QString("location.href = '%1'").arg(foreign.toString()));
    QVERIFY2(zortest::waitUntil([&] { return opened.size() == 1; }, 15000), "another origin goes to the system browser");
    QCOMPARE(opened.first(), foreign);
    QCOMPARE(m_page->url(), before);
    evalJs(m_page, "location.href = 'file:///etc/passwd'");
    QTest::qWait(300);
    QCOMPARE(opened.size(), 1);

    // A page whose origin is no longer allowed reaches no command.
    QSignalSpy sent(HybirdPluginManager::instance(), &HybirdPluginManager::vk_sig_sendToWeb);
    view->setAllowList(VkOriginAllowList());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("message from a page outside the allowed origins dropped"));
    invoke("common.getVersion", QJsonObject());
    QTest::qWait(500);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(replies().size(), 0);
}

void WebWindowTest::classroomLifeHidesAndReloadsWindow()
{
    QTemporaryDir dir;
    qputenv("STAND_IN_RECORD", dir.filePath("record.jsonl").toUtf8());
    qputenv("STAND_IN_MODE", "connect");
    qputenv("STAND_IN_LINES", R"({"type":"enterRoom"}|{"type":"leaveRoom","evaluationUrl":"","sid":"s"})");
    qputenv("STAND_IN_EXIT", "0");
    qputenv("STAND_IN_EXIT_AFTER", "1500");
    ZorSubProcess::setDefaultProgram(STAND_IN);
    QSignalSpy loads(m_window->webViewManager(), &WebViewManager::loadFinished);
    events("listenEvaluate");
    invoke("common.enterRoom", QJsonObject{{"type", 2}, {"planId", "1001"}, {"course_type", 1}, {"grade_type", 0}}, false);
    QVERIFY2(zortest::waitUntil([&] { return !m_window->isVisible(); }, 60000), "entering the room hides the window");
    QVERIFY(zortest::waitUntil([&] { return events("listenEvaluate").size() == 1; }, 60000));
    const QJsonObject evaluate = events("listenEvaluate").first().toObject();
    QCOMPARE(evaluate.value("status"), QJsonValue(1));
    QCOMPARE(evaluate.value("data").toObject(),
             (QJsonObject{{"class_id", 1001}, {"course_type", 1}, {"grade_type", 0}, {"evaluateurl_type", false}}));
    QCOMPARE(m_window->classId(), 0);
    QVERIFY2(zortest::waitUntil([&] { return m_window->isVisible(); }, 60000), "the classroom's end shows the window");
    QVERIFY2(zortest::waitUntil([&] { return loads.count() >= 1; }, 60000), "and reloads its page");
    ZorSubProcess::setDefaultProgram(QString());
}

// Reads the next message box's text into *text and presses the button
// `which` picks.
static void answerNextBox(QString *text, std::function<QPushButton *(MessageBoxW *)> which)
{
    whenModalShown([text, which](QWidget *w) {
        if (auto *box = qobject_cast<MessageBoxW *>(w)) {
            *text = box->messageLabel()->text();
            which(box)->click();
        }
    });
}

// A classroom stand-in that enters its room and stays there.
static void standInStays(const QString &record)
{
    qputenv("STAND_IN_RECORD", record.toUtf8());
    qputenv("STAND_IN_MODE", "connect");
    qputenv("STAND_IN_LINES", R"({"type":"enterRoom"})");
    qputenv("STAND_IN_EXIT", "0");
    qputenv("STAND_IN_EXIT_AFTER", "60000");
    ZorSubProcess::setDefaultProgram(STAND_IN);
}

void WebWindowTest::replayResetsClassIdOnlyWhenItOpened()
{
    QTemporaryDir dir;
    standInStays(dir.filePath("record.jsonl"));
    m_window->onEnterRoom(QJsonObject{{"type", 2}, {"planId", "77"}, {"course_type", 0}, {"grade_type", 1}});
    QCOMPARE(m_window->classId(), 77);
    int asked = 0;
    bool opens = false;
    WebWindowHooks::instance().startReplay = [&](QWidget *) {
        ++asked;
        return opens;
    };
    // The user keeps the replay window that is open: no reset.
    m_window->onEnterRoom(QJsonObject{{"type", 3}});
    QCOMPARE(asked, 1);
    opens = true;
    m_window->onEnterRoom(QJsonObject{{"type", 3}});
    QCOMPARE(asked, 2);
    QCOMPARE(m_window->classId(), 77);
    QElapsedTimer t;
    t.start();
    QVERIFY2(zortest::waitUntil([&] { return m_window->classId() == 0; }, 5000), "the class id is reset after the replay opened");
    QVERIFY2(t.elapsed() >= 1500, qPrintable(QString::number(t.elapsed())));
    ZorSubProcess::setDefaultProgram(QString());
}

// Answering "取消" to the switch question keeps the replay that plays: the
// new lesson's board data is not downloaded either.
void WebWindowTest::keptReplayStartsNoDataDownload()
{
    QTemporaryDir dir;
    standInStays(dir.filePath("record.jsonl"));
    m_window->onEnterRoom(QJsonObject{{"type", 2}, {"planId", "78"}, {"course_type", 2}, {"grade_type", 1}});
    bool opens = false;
    WebWindowHooks::instance().startReplay = [&](QWidget *) { return opens; };
    // A port nothing listens on: the download that starts fails quietly.
    const QJsonObject info{
        {"data", QJsonObject{{"replayData", QJsonArray{QJsonObject{{"url", "http://127.0.0.1:1/board.dat"}, {"md5", ""}}}}}}};
    m_window->onGetReplayInfo(true, info, QString());
    QVERIFY(!m_window->replayDataDownloader());
    opens = true;
    m_window->onGetReplayInfo(true, info, QString());
    QVERIFY(m_window->replayDataDownloader());
    delete m_window->replayDataDownloader();
    ZorSubProcess::setDefaultProgram(QString());
}

void WebWindowTest::pageSlotsOutsideTheCommands()
{
    events("listenPaper");
    const QJsonArray papers{QJsonObject{{"resource_url", "https://x.test/p1.pdf?sig=secret"}}};
    m_window->onPaperFinish(papers);
    QVERIFY(zortest::waitUntil([&] { return events("listenPaper").size() == 1; }, 5000));
    QCOMPARE(events("listenPaper").first().toObject().value("data").toObject(), (QJsonObject{{"papers", papers}}));

    m_window->onSetUserInfo(QJsonObject{{"token", "tk-1"}, {"userId", 123}});
    QCOMPARE(Context::instance()->data()->accessToken, QStringLiteral("tk-1"));
    QCOMPARE(Context::instance()->data()->stuId, QStringLiteral("123"));
    m_window->onSetUserInfo(QJsonObject{{"token", "tk-2"}, {"userId", "456"}});
    QCOMPARE(Context::instance()->data()->stuId, QStringLiteral("456"));

    // Resource addresses are logged without their query.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(R"(onPaperResolution.*https://x\.test/p1\.pdf"\))"));
    m_window->onPaperResolution(QString::fromUtf8(QJsonDocument(papers).toJson()));

    // A failed replay-information answer shows the service's text.
    QString shown;
    answerNextBox(&shown, [](MessageBoxW *box) { return box->ok1Button(); });
    m_window->onGetReplayInfo(false, QJsonObject{{"msg", "暂无回放"}}, "error 1");
    QCOMPARE(shown, QStringLiteral("暂无回放"));
}

void WebWindowTest::classCodeAnswerStartsTheClassroom()
{
    QTemporaryDir dir;
    standInStays(dir.filePath("record.jsonl"));
    m_window->onCiperAuthResponse(R"({"lock_time":0})");
    QVERIFY(!m_window->classroomStarter());
    Context::instance()->data()->enterRoomUrl = "https://enter.test/room";
    m_window->onCiperAuthResponse(R"({"access_token":"code-token","course_id":42,"course_type":3})");
    QCOMPARE(Context::instance()->data()->accessToken, QStringLiteral("code-token"));
    QVERIFY(m_window->classroomStarter());
    QVERIFY2(zortest::waitUntil([&] { return QFile::exists(dir.filePath("record.jsonl")); }, 10000), "no classroom started");
    QVERIFY(zortest::waitUntil([&] { return !m_window->isVisible(); }, 10000));
    QFile record(dir.filePath("record.jsonl"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray started = record.readAll();
    QVERIFY2(started.contains(R"(\"planId\":\"42\")") && started.contains(R"(\"course_type\":\"3\")"), started.constData());
    ZorSubProcess::setDefaultProgram(QString());
}

void WebWindowTest::changeLoginAsksThenRestarts()
{
    for (bool confirm : {false, true}) {
        QString asked;
        answerNextBox(&asked, [confirm](MessageBoxW *box) { return confirm ? box->okButton() : box->cancelButton(); });
        m_window->onChangeLogin();
        QCOMPARE(asked, QStringLiteral("确认要切换其他账号吗？"));
        QCOMPARE(Utils::getSettingValue("security", "logout").toString(), confirm ? QStringLiteral("true") : QString());
        QCOMPARE(qApp->property("RestartExePath").toString(),
                 confirm ? QCoreApplication::applicationFilePath() : QString());
    }
    // The window goes before its 200 ms quit comes.
    delete m_window;
    m_window = nullptr;
    qApp->setProperty("RestartExePath", QVariant());
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    zortest::TempHome home;
    qputenv("XDG_CACHE_HOME", (home.home() + "/.cache").toUtf8());
    QApplication app(argc, argv);
    zortest::DevServiceProcess service({"--no-control"});
    s_service = &service;
    WebWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_window.moc"
