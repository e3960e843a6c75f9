// The plug-in table, dispatch by name and path, the origin allow-list and
// the routing of replies and events to the page they belong to.
#include "PageRecorder.h"

#include "CoursewareMediaStatePlugin.h"
#include "LiveCloudCoursewarePlugin.h"
#include "TeachingCoursewarePlugin.h"
#include "VkBridgeConfig.h"
#include "VkJSRequest.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"
#include "WebviewPlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QByteArray message(const QString &plugin, const QJsonObject &data, const QString &callbackId = QString())
{
    QJsonObject m{{"plugin", plugin}, {"sdkVersion", "1.0.1"}, {"data", data}};
    if (!callbackId.isEmpty())
        m.insert("callbackId", callbackId);
    return QJsonDocument(m).toJson(QJsonDocument::Compact);
}

QString send(VkPluginManager &manager, PageRecorder &page, const QByteArray &text)
{
    std::unique_ptr<VkJSRequest> request(VkJSUtils::instance()->createJsRequest(text));
    return manager.exec(request.get(), page.bridge.get());
}

const QString kNotFound = QStringLiteral(
    R"(window.handleMessageFromNative({"callbackId":"","complete":1,"data":{},"errorMessage":"not find plugin!","status":0}))");

}  // namespace

class RegistryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void readsTableWithoutRegardToCase();
    void missingOrBrokenTableIsEmpty();
    void dispatchesByNameAndPath_data();
    void dispatchesByNameAndPath();
    void emptyTableAnswersReadyMessageWithNotFound();
    void allowListDecidesWhoMayCall_data();
    void allowListDecidesWhoMayCall();
    void repliesGoToTheSendingPage();
    void pluginEventsFollowThePageThatSpokeToIt();
    void mediaStateGoesToThePageThatSpokeLast();
    void readsOriginsFromSettings();
    void shippedTableAndSettingsThroughBridgeEntry();

private:
    std::unique_ptr<VkPluginManager> makeManager() const;

    QTemporaryDir m_pages;
    QString m_appPages;
};

void RegistryTest::initTestCase()
{
    // The build puts the shipped pages folder beside the test program.
    m_appPages = VkBridgeConfig::pagesFolder();
    QVERIFY2(QFile::exists(m_appPages + "/vkplugin.json"), qPrintable(m_appPages));
    QVERIFY(m_pages.isValid());
}

std::unique_ptr<VkPluginManager> RegistryTest::makeManager() const
{
    auto manager = std::make_unique<VkPluginManager>(VkJSUtils::parseJson(BRIDGE_FIXTURES "/vkplugin.json"));
    VkOriginAllowList list;
    list.addOrigins({"https://courseware.example", "http://127.0.0.1:8080"});
    list.addLocalFolder(m_pages.path());
    manager->setAllowList(list);
    return manager;
}

void RegistryTest::readsTableWithoutRegardToCase()
{
    const QMap<QString, QVariant> table = VkJSUtils::parseJson(BRIDGE_FIXTURES "/vkplugin.json");
    for (const QString &key : table.keys())
        QCOMPARE(key, key.toLower());
    QVERIFY(table.contains("courseware.livecloudcourseware"));
    QCOMPARE(table.value("courseware.teachingcourseware").toJsonObject().value("path").toString(),
             QStringLiteral("com.example.bridge.TeachingCoursewarePlugin"));
    // "DUP.name" and "dup.name" are one name; the later member in key order wins.
    QCOMPARE(table.value("dup.name").toJsonObject().value("path").toString(), QStringLiteral("a.WebviewPlugin"));
    QVERIFY(table.value("not.an.object").toJsonObject().isEmpty());
}

void RegistryTest::missingOrBrokenTableIsEmpty()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^could't open projects json"));
    QTest::ignoreMessage(QtWarningMsg, "json error!");
    QVERIFY(VkJSUtils::parseJson(m_pages.path() + "/missing.json").isEmpty());

    QFile broken(m_pages.path() + "/broken.json");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"a\": {\"path\": \"x\"");
    broken.close();
    QTest::ignoreMessage(QtWarningMsg, "json error!");
    QVERIFY(VkJSUtils::parseJson(broken.fileName()).isEmpty());
}

void RegistryTest::dispatchesByNameAndPath_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("outcome");  // "teaching", "no new <word>", "not found"

    QTest::newRow("exact name") << "courseware.teachingCourseware" << "teaching";
    QTest::newRow("upper-case name") << "COURSEWARE.TEACHINGCOURSEWARE" << "teaching";
    QTest::newRow("path of one word") << "single.word" << "teaching";
    QTest::newRow("path ending in a dot") << "trailing.dot" << "no new ";
    QTest::newRow("no path") << "no.path" << "no new ";
    QTest::newRow("entry not an object") << "not.an.object" << "no new ";
    QTest::newRow("unknown implementation") << "unknown.impl" << "no new nosuchplugin";
    QTest::newRow("unknown name") << "nothing.here" << "not found";
}

void RegistryTest::dispatchesByNameAndPath()
{
    QFETCH(QString, plugin);
    QFETCH(QString, outcome);
    auto manager = makeManager();
    PageRecorder page(QUrl("https://courseware.example/deck/1"));
    QSignalSpy teaching(TeachingCoursewarePlugin::instance(), &TeachingCoursewarePlugin::emitScrollMsg);

    if (outcome.startsWith("no new")) {
        const QString word = outcome.mid(7);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No new\\s+" + QRegularExpression::escape(word) + "$"));
    }
    const QString returned = send(*manager, page, message(plugin, QJsonObject{{"type", "scrollTo"}}));

    if (outcome == "teaching") {
        QCOMPARE(teaching.count(), 1);
        QVERIFY2(page.scripts.isEmpty(), "courseware plug-ins do not answer");
    } else if (outcome == "not found") {
        QCOMPARE(teaching.count(), 0);
        QCOMPARE(page.scripts, QStringList{kNotFound});
        QVERIFY(returned.contains("not find plugin!"));
    } else {
        QCOMPARE(teaching.count(), 0);
        QVERIFY2(page.scripts.isEmpty(), "a broken entry must not answer");
        QVERIFY(returned.isEmpty());
    }
}

void RegistryTest::emptyTableAnswersReadyMessageWithNotFound()
{
    VkPluginManager manager({});
    manager.setAllowList(makeManager()->allowList());
    PageRecorder page(QUrl("https://courseware.example/"));
    send(manager, page, R"({"data":{"status":"ready"},"plugin":"qwebChannel.webview"})");
    QCOMPARE(page.scripts, QStringList{kNotFound});
}

void RegistryTest::allowListDecidesWhoMayCall_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    QDir(m_pages.path()).mkpath("sub");
    QFile(m_pages.path() + "/sub/page.html").open(QIODevice::WriteOnly);
    const QString local = QUrl::fromLocalFile(m_pages.path()).toString();

    QTest::newRow("listed https") << "https://courseware.example/x?token=1" << true;
    QTest::newRow("listed https, explicit default port") << "https://courseware.example:443/x" << true;
    QTest::newRow("host in capitals") << "https://COURSEWARE.example/x" << true;
    QTest::newRow("listed http with port") << "http://127.0.0.1:8080/p" << true;
    QTest::newRow("page in own pages folder") << local + "/sub/page.html" << true;
    QTest::newRow("other port") << "https://courseware.example:8443/x" << false;
    QTest::newRow("other scheme") << "http://courseware.example/x" << false;
    QTest::newRow("listed name inside another host") << "https://courseware.example.evil.test/x" << false;
    QTest::newRow("listed name as user info") << "https://courseware.example@evil.test/x" << false;
    QTest::newRow("sub-domain") << "https://a.courseware.example/x" << false;
    QTest::newRow("http without the port") << "http://127.0.0.1/p" << false;
    QTest::newRow("file out of the pages folder") << local + "/../escape.html" << false;
    QTest::newRow("folder name prefix") << local + "-other/page.html" << false;
    QTest::newRow("file on another host") << "file://server" + m_pages.path() + "/sub/page.html" << false;
    QTest::newRow("qrc page") << "qrc:/res/page.html" << false;
    QTest::newRow("data url") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("no page address") << "" << false;
}

void RegistryTest::allowListDecidesWhoMayCall()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    auto manager = makeManager();
    PageRecorder page{QUrl(url)};
    QSignalSpy ready(WebviewPlugin::instance(), &WebviewPlugin::sigWebViewReady);

    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[VkPluginManager\\]\\[exec\\] refused: .*plugin= common.toast callbackId= cb_7_1$"));
    send(*manager, page, message("common.toast", QJsonObject{{"action", "getVersion"}}, "cb_7_1"));
    send(*manager, page, R"({"data":{"status":"ready"},"plugin":"qwebChannel.webview"})");

    QCOMPARE(page.scripts.size(), allowed ? 1 : 2);
    if (allowed) {
        QCOMPARE(page.scripts.first(), QStringLiteral(
            R"(window.handleMessageFromNative({"callbackId":"cb_7_1","complete":1,"data":{"message":"ojbk","version":"2.0.2"},"errorMessage":"","status":1}))"));
        QCOMPARE(ready.count(), 1);
    } else {
        QCOMPARE(page.scripts.first(), QStringLiteral(
            R"(window.handleMessageFromNative({"callbackId":"cb_7_1","complete":1,"data":{},"errorMessage":"origin not allowed","status":0}))"));
        QCOMPARE(ready.count(), 0);
    }
}

void RegistryTest::repliesGoToTheSendingPage()
{
    auto manager = makeManager();
    PageRecorder courseware(QUrl("https://courseware.example/deck"));
    PageRecorder evaluation(QUrl("http://127.0.0.1:8080/evaluate"));

    // The courseware page asks first; the evaluation page speaks before the
    // answer to the second request is written.
    send(*manager, courseware, message("common.toast", {}, "cb_1_1"));
    send(*manager, evaluation, message("common.toast", {}, "cb_1_2"));
    send(*manager, courseware, message("common.toast", {{"action", "getVersion"}}, "cb_2_3"));

    QCOMPARE(courseware.scripts.size(), 2);
    QVERIFY(courseware.scripts.at(0).contains(R"("callbackId":"cb_1_1")"));
    QVERIFY(courseware.scripts.at(1).contains(R"("callbackId":"cb_2_3")"));
    QCOMPARE(evaluation.scripts.size(), 1);
    QVERIFY(evaluation.scripts.at(0).contains(R"("callbackId":"cb_1_2")"));
}

void RegistryTest::pluginEventsFollowThePageThatSpokeToIt()
{
    auto manager = makeManager();
    auto courseware = std::make_unique<PageRecorder>(QUrl("https://courseware.example/deck"));
    PageRecorder evaluation(QUrl("http://127.0.0.1:8080/evaluate"));
    LiveCloudCoursewarePlugin *live = LiveCloudCoursewarePlugin::instance();

    send(*manager, *courseware, message("courseware.liveCloudCourseware", {{"type", "coursewareLoaded"}}));
    send(*manager, evaluation, R"({"data":{"status":"ready"},"plugin":"qwebChannel.webview"})");
    live->slotCoursewareMessage("pageTurning", QJsonObject{{"pageIndex", 2}});

    QCOMPARE(courseware->scripts.size(), 1);
    QCOMPARE(courseware->last(), QStringLiteral(
        R"(window.handleListenEventFromNative({"callbackId":"liveCloudCourseware","complete":1,"data":{"pageIndex":2},"errorMessage":"","status":1}))"));
    QVERIFY2(evaluation.scripts.isEmpty(), "a courseware event reached the evaluation page");

    // A refused page cannot take the courseware's events over.
    PageRecorder foreign(QUrl("https://evil.test/"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    send(*manager, foreign, message("courseware.liveCloudCourseware", {{"type", "coursewareLoaded"}}));
    live->slotCoursewareMessage("scrollTo", QJsonObject{{"scrollTop", 10}});
    QCOMPARE(courseware->scripts.size(), 2);
    QCOMPARE(foreign.scripts.size(), 1);  // only its refusal

    // Once the page has gone its events are dropped, not sent elsewhere.
    courseware.reset();
    QCOMPARE(live->boundPage(), nullptr);
    live->slotCoursewareMessage("scrollTo", QJsonObject{{"scrollTop", 20}});
    QVERIFY(evaluation.scripts.isEmpty());
}

void RegistryTest::mediaStateGoesToThePageThatSpokeLast()
{
    // The courseware page talks to the teaching plug-in only; the media
    // state reaches it all the same.
    auto manager = makeManager();
    PageRecorder courseware(QUrl("https://courseware.example/deck"));
    CoursewareMediaStatePlugin media;
    send(*manager, courseware, message("courseware.teachingCourseware", {{"type", "getAllTeacherRemark"}}));
    VkJSRequest loaded;  // as the 5 s fallback would mark it
    loaded.setData({{"type", "windowOnLoaded"}});
    media.exec(&loaded, nullptr);
    const QJsonObject transfer{{"play", true}};
    media.slotMediaTransferMessage(
        QJsonObject{{"data", QJsonObject{{"command", QJsonObject{{"transferMessage", transfer}}}}}});
    QCOMPARE(courseware.scripts.size(), 1);
    QCOMPARE(courseware.last(), QStringLiteral(
        R"(window.handleListenEventFromNative({"callbackId":"mediaStateChanged","complete":1,"data":{"play":true},"errorMessage":"","status":1}))"));

    // A refused page does not become the target.
    PageRecorder foreign(QUrl("https://evil.test/"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    send(*manager, foreign, message("courseware.teachingCourseware", {{"type", "getAllTeacherRemark"}}));
    media.slotMediaTransferMessage(
        QJsonObject{{"data", QJsonObject{{"command", QJsonObject{{"transferMessage", transfer}}}}}});
    QCOMPARE(courseware.scripts.size(), 2);
    QCOMPARE(foreign.scripts.size(), 1);  // only its refusal
}

void RegistryTest::readsOriginsFromSettings()
{
    const QHash<QString, QVariant> ini{
        {"bridge/serviceOrigins", QStringList{"https://service.example", "not a url", ""}},
        {"bridge/teachingOrigins", "https://teach.example:8443/, https://Teach2.example"},
        {"other/coursewareOrigins", "https://wrong-group.example"},
        {"bridge/coursewareOrigins", QStringList{QString::fromUtf8("https://b\u00fccher.cn"), "http://[::1]:8080/x"}},
    };
    const VkBridgeConfig config = VkBridgeConfig::fromSettings(
        [&](const QString &group, const QString &key) { return ini.value(group + "/" + key); });
    // Origins are written as the page's location.origin is: punycode host
    // names and IPv6 addresses in brackets.
    QCOMPARE(config.allowList().origins(), (QStringList{"http://[::1]:8080", "https://service.example:443",
                                                        "https://teach.example:8443", "https://teach2.example:443",
                                                        "https://xn--bcher-kva.cn:443"}));
    // (no raw string here: moc reads "//" in one as a comment)
    QCOMPARE(config.pageConfigScript(),
             QStringLiteral("window.vkBridgeConfig = {\"coursewareOrigins\":[\"https://xn--bcher-kva.cn:443\",\"http://[::1]:8080\"],"
                            "\"teachingOrigins\":[\"https://teach.example:8443\",\"https://teach2.example:443\"]};"));
    QVERIFY(config.allowList().allows(QUrl(QString::fromUtf8("https://B\u00dcCHER.cn/deck"))));
    QVERIFY(config.allowList().allows(QUrl("http://[::1]:8080/deck")));
    QVERIFY(!config.allowList().allows(QUrl("http://[::2]:8080/deck")));
    QVERIFY(VkBridgeConfig::fromSettings(nullptr).allowList().origins().isEmpty());
}

void RegistryTest::shippedTableAndSettingsThroughBridgeEntry()
{
    VkPluginManager *registry = VkPluginManager::instance();
    QVERIFY2(registry->table().contains("courseware.teachingcourseware"), "shipped table lacks the teaching page");
    QVERIFY(registry->table().contains("courseware.livecloudcourseware"));
    QVERIFY(registry->table().contains("qwebchannel.webview"));

    PageRecorder own(QUrl::fromLocalFile(m_appPages + "/courseware-sample.html"));
    QSignalSpy ready(WebviewPlugin::instance(), &WebviewPlugin::sigWebViewReady);
    QSignalSpy height(LiveCloudCoursewarePlugin::instance(), &LiveCloudCoursewarePlugin::emitMainCourseHieght);
    own.bridge->handlePageMessage(R"({"data":{"status":"ready"},"plugin":"qwebChannel.webview"})");
    own.bridge->handlePageMessage(message("courseware.liveCloudCourseware", {{"type", "pageHeight"}, {"data", 812.6}}));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().first().toString(), QStringLiteral("ready"));
    QCOMPARE(height.count(), 1);
    QCOMPARE(height.first().first().toInt(), 812);

    // Until the program hands over the configured origins, only its own
    // pages may call; the teaching origin keeps its own port.
    PageRecorder service(QUrl("https://service.example/courses"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    service.bridge->handlePageMessage(message("common.toast", {}, "cb_1_0"));
    QVERIFY(service.last().contains("origin not allowed"));
    VkBridgeConfig config;
    config.serviceOrigins = QStringList{"https://service.example"};
    config.teachingOrigins = QStringList{"https://teach.example:8443"};
    registry->setAllowList(config.allowList());
    service.bridge->handlePageMessage(message("common.toast", {}, "cb_1_1"));
    QVERIFY2(service.last().contains(R"("status":1)"), qPrintable(service.last()));
    PageRecorder teaching(QUrl("https://teach.example:8443/lesson"));
    teaching.bridge->handlePageMessage(message("common.toast", {}, "cb_1_2"));
    QVERIFY2(teaching.last().contains(R"("status":1)"), qPrintable(teaching.last()));

    PageRecorder foreign(QUrl("https://teach.example/lesson"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    foreign.bridge->handlePageMessage(message("common.toast", {}, "cb_1_3"));
    QVERIFY(foreign.last().contains("origin not allowed"));
}

int runRegistryTest(int argc, char **argv)
{
    RegistryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry.moc"
