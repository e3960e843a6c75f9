// The courseware page model against the real page manager and board scene,
// the scene's web layer and layer order, and the page message queue that
// joins the page's "web_bridge" object to the bridge.
#include "LogCapture.h"
#include "TestEnv.h"
#include "SelfSignedCert.h"
#include "Wait.h"

#include "BaseCourseVM.h"
#include "ClassroomPlugins.h"
#include "GraUtils.h"
#include "GraphicsView.h"
#include "HttpServer.h"
#include "JsContextEX.h"
#include "LiveCloudCoursewarePlugin.h"
#include "PageManagerEx.h"
#include "QmlTypeRegistration.h"
#include "TeachCloudCourseVM.h"
#include "TeachingCoursewarePlugin.h"
#include "VkBridge.h"
#include "VkBridgeConfig.h"
#include "VkJSUtils.h"
#include "VkPluginManager.h"
#include "WebEngineviewQML.h"
#include "WebHostKit.h"
#include "WebLoadErrorWidget.h"
#include "WebUI.h"
#include "WebViewManager.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>
#include <QtWebEngine>

#include <limits>

namespace {

QJsonObject notice(const QString &type, const QJsonObject &command)
{
    return QJsonObject{{"type", type}, {"data", QJsonObject{{"api", "courseware"}, {"command", command}}}};
}

QJsonObject switchNotice(const QString &type, const QString &id, const QString &url, const QString &page = "0",
                         const QJsonObject &pageTurn = {})
{
    return notice(type, QJsonObject{{"function", "switchCourseware"},
                                    {"id", id},
                                    {"coursewareUrl", url},
                                    {"currentPage", page},
                                    {"pageTurn", pageTurn}});
}

QJsonObject turn201(const QJsonValue &page, const QString &id = "cw")
{
    return notice("201", QJsonObject{{"function", "pageTurn"},
                                     {"bridge", QJsonObject{{"page", page}}},
                                     {"pageTurn", QJsonObject{{"courseid", id}, {"currentPage", "1"}}}});
}

QJsonObject turn202(int index, int step)
{
    return notice("202", QJsonObject{{"function", "pageTurn"},
                                     {"bridge", QJsonObject{{"pageIndex", index}, {"stepIndex", step}}},
                                     {"pageTurn", QJsonObject{{"courseid", "live"}, {"currentPage", "1"}}}});
}

QByteArray pageMessage(const QString &callbackId)
{
    return QJsonDocument(QJsonObject{{"plugin", "qwebChannel.toast"},
                                     {"callbackId", callbackId},
                                     {"data", QJsonObject{{"type", "show"}, {"secret", "payload"}}}})
        .toJson(QJsonDocument::Compact);
}

QString callbackIdOf(const QString &script)
{
    const int open = script.indexOf('(');
    return QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8())
        .object()
        .value("callbackId")
        .toString();
}

zor::http::Handler fileHandler(const QString &path)
{
    return [path](const zor::http::Request &) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return zor::http::Response::text(f.readAll(), "text/html; charset=utf-8");
    };
}

// A page that asks for one feature as soon as it loads and writes what the
// browser answered into its title.
const char kAskPage[] = R"HTML(<!DOCTYPE html><html><head><title>asking</title></head><body><script>
var what = location.search.slice(1);
function done(t) { document.title = t; }
if (what === 'geo') {
  navigator.geolocation.getCurrentPosition(function () { done('geo:granted'); },
                                           function (e) { done('geo:' + e.code); });
} else {
  navigator.mediaDevices.getUserMedia({ audio: true }).then(function () { done('mic:granted'); },
                                                            function (e) { done('mic:' + e.name); });
}
</script></body></html>)HTML";

// A page that records the text the native side hands to
// window.handleMessageFromNative (after the bridge script set its own).
const char kReplyPage[] = R"HTML(<!DOCTYPE html><html><head><title>reply</title></head><body><script>
function hook() {
  window.handleMessageFromNative = function (m) {
    document.title = 'got:' + (typeof m === 'string' ? m : JSON.stringify(m));
  };
  document.title = 'hooked';
}
if (window._vkbridge) hook(); else document.addEventListener('VkBridgeReady', hook, { once: true });
setTimeout(hook, 300);
</script></body></html>)HTML";

// Points the scene's shape files at a file that does not exist.
class MissingShapes : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType) override
    {
        if (url.fileName().startsWith(QLatin1String("Shape_")))
            return QUrl(QStringLiteral("qrc:/res/no-such-shape.qml"));
        return url;
    }
};

}  // namespace

class CoursewareTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    // page model
    void switchTellsBoardAndEmitsAddress();
    void repeatedTeachingTurnIsIgnored();
    void turnBeforeLoadIsSentAfterLoad();
    void switchDuringLoadIsAppliedAfterLoad();
    void teachingTurnPageOutOfRange_data();
    void teachingTurnPageOutOfRange();
    void teachingScroll_data();
    void teachingScroll();
    void liveTurnWithNewStepIsApplied();
    void liveHeight_data();
    void liveHeight();
    void blackboardNeverUpdatesPageRecord_data();
    void blackboardNeverUpdatesPageRecord();
    void transferMessageIsRelayedAndEchoed();

    // queue and poll
    void queueHandsOneMessagePerTickInOrder();
    void zeroLengthMessageIsDropped();
    void logLineNamesMessageWithoutPayload_data();
    void logLineNamesMessageWithoutPayload();
    void queueIsBounded();
    void navigationDropsOldPageContexts();
    void addressCheck_data();
    void addressCheck();

    // scene
    void layerOrder();
    void blankHidesWebLayerAndAddressShowsIt();
    void pageReachesNativeThroughScene();
    void scenePermissions_data();
    void scenePermissions();
    void pressStartsAtContentOffsetAndFailedShapeIgnoresGesture();
    void pinnedCertificateCheck();

    // widget web view host
    void loadAddress_data();
    void loadAddress();
    void featureRule_data();
    void featureRule();
    void widgetViewDeniesForeignCaptureAndLocation_data();
    void widgetViewDeniesForeignCaptureAndLocation();
    void hybridReplyText();
    void widgetViewPageReachesNativeAndGetsReply();
    void loadErrorPanelButtons();

private:
    GraphicsView *view() const { return PageManagerEx::instance()->quickWidget(); }
    WebEngineviewQML *web() const { return qobject_cast<WebEngineviewQML *>(view()->webEngineviewQML()); }
    QQuickItem *sceneItem(const char *name) const
    {
        return view()->rootItem()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    QWidget m_container;
    zor::http::Server m_pages;
    zor::http::Server m_foreign;
    std::unique_ptr<TeachCloudCourseVM> m_vm;
};

void CoursewareTest::initTestCase()
{
    m_pages.route("GET", "/deck/index.html", fileHandler(ZOR_SOURCE_DIR "/resources/bridge/pages/courseware-sample.html"));
    for (zor::http::Server *server : {&m_pages, &m_foreign}) {
        server->route("GET", "/ask.html", [](const zor::http::Request &) {
            return zor::http::Response::text(QByteArray(kAskPage), "text/html; charset=utf-8");
        });
        server->route("GET", "/reply.html", [](const zor::http::Request &) {
            return zor::http::Response::text(QByteArray(kReplyPage), "text/html; charset=utf-8");
        });
    }
    QVERIFY(m_pages.listen());
    QVERIFY(m_foreign.listen());
    VkBridgeConfig config;
    config.coursewareOrigins = QStringList{m_pages.baseUrl()};
    VkPluginManager::instance()->setAllowList(config.allowList());
    WebEngineviewQML::setPageConfigScript(config.pageConfigScript());

    m_container.resize(1280, 800);
    PageManagerEx::instance()->setRoleType(0);
    PageManagerEx::instance()->setParentWidget(&m_container);
    PageManagerEx::instance()->initId("live", "stu");
    m_container.show();
    QVERIFY(zortest::waitUntil([&] { return view() && view()->rootItem() && view()->webEngineviewQML(); }, 20000));
    QVERIFY(web());
}

void CoursewareTest::init()
{
    BaseCourseVM::resetProcessFlags();
    JsContextEX::clearQueue();
    m_vm = std::make_unique<TeachCloudCourseVM>();
}

void CoursewareTest::switchTellsBoardAndEmitsAddress()
{
    QSignalSpy url(m_vm.get(), &BaseCourseVM::emitSwitchCourseware);
    m_vm->setSwitchCourseware(switchNotice("201", "cw-switch", "https://deck.test/a.html", "3"));
    QCOMPARE(url.count(), 1);
    QCOMPARE(url.first().first().toString(), QStringLiteral("https://deck.test/a.html"));
    QCOMPARE(PageManagerEx::instance()->getCurCoursewareId(), QStringLiteral("cw-switch"));
    QCOMPARE(PageManagerEx::instance()->getCurPageId(), QStringLiteral("3"));
    // The board follows the board size, fitted into its area (same aspect).
    const QSize shown = view()->boardSize();
    QVERIFY2(qAbs(shown.width() * GraUtils::getSizeHeight() - shown.height() * GraUtils::getSizeWidth())
                 <= GraUtils::getSizeWidth(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    QVERIFY(!BaseCourseVM::switchReady());
    QVERIFY(!BaseCourseVM::loadWareRes());
    QVERIFY(BaseCourseVM::pageChanged());
}

void CoursewareTest::repeatedTeachingTurnIsIgnored()
{
    m_vm->setSwitchCourseware(switchNotice("201", "cw", "https://deck.test/a.html"));
    m_vm->OnLoadWebRes(QJsonObject());
    QSignalSpy page(m_vm.get(), &BaseCourseVM::emitPage);
    QSignalSpy hide(m_vm.get(), &BaseCourseVM::emitHideAnswer);
    m_vm->OnShowPage(turn201(4));
    m_vm->OnShowPage(turn201("4"));  // the same page written as text
    QCOMPARE(page.count(), 1);
    QCOMPARE(hide.count(), 1);
    QCOMPARE(page.first().at(1).toJsonObject().value("page").toInt(), 4);
    // A new switch accepts the same page again.
    m_vm->OnLoadWebRes(QJsonObject());
    m_vm->setSwitchCourseware(switchNotice("201", "cw", "https://deck.test/a.html"));
    m_vm->OnLoadWebRes(QJsonObject());
    m_vm->OnShowPage(turn201(4));
    QCOMPARE(page.count(), 2);
}

// A switch's page number no int holds reads as page 0; a fraction loses its part.
void CoursewareTest::teachingTurnPageOutOfRange_data()
{
    QTest::addColumn<double>("page");
    QTest::addColumn<int>("sent");
    QTest::newRow("1e300") << 1e300 << 0;
    QTest::newRow("-1e300") << -1e300 << 0;
    QTest::newRow("2^31") << 2147483648.0 << 0;
    QTest::newRow("-2^31 - 1") << -2147483649.0 << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("2.7") << 2.7 << 2;
}

void CoursewareTest::teachingTurnPageOutOfRange()
{
    QFETCH(double, page);
    m_vm->setSwitchCourseware(switchNotice("201", "cw", "https://deck.test/a.html", "0", QJsonObject{{"page", page}}));
    m_vm->OnLoadWebRes(QJsonObject());
    QTEST(m_vm->currentPage(), "sent");
}

void CoursewareTest::turnBeforeLoadIsSentAfterLoad()
{
    m_vm->setSwitchCourseware(switchNotice("201", "cw", "https://deck.test/a.html"));
    QSignalSpy page(m_vm.get(), &BaseCourseVM::emitPage);
    m_vm->OnShowPage(turn201(2));
    QCOMPARE(page.count(), 0);
    m_vm->OnLoadWebRes(QJsonObject());
    QCOMPARE(page.count(), 1);
    QCOMPARE(page.first().at(0).toString(), QStringLiteral("pageTurning"));
    QCOMPARE(page.first().at(1).toJsonObject(), (QJsonObject{{"page", 2}}));
}

void CoursewareTest::switchDuringLoadIsAppliedAfterLoad()
{
    QSignalSpy url(m_vm.get(), &BaseCourseVM::emitSwitchCourseware);
    QSignalSpy page(m_vm.get(), &BaseCourseVM::emitPage);
    m_vm->setSwitchCourseware(switchNotice("201", "first", "https://deck.test/1.html", "0", QJsonObject{{"page", 5}}));
    m_vm->setSwitchCourseware(switchNotice("201", "second", "https://deck.test/2.html"));
    QCOMPARE(url.count(), 1);
    m_vm->OnLoadWebRes(QJsonObject());  // the first page's load report
    QCOMPARE(url.count(), 2);
    QCOMPARE(url.last().first().toString(), QStringLiteral("https://deck.test/2.html"));
    QCOMPARE(m_vm->courseId(), QStringLiteral("second"));
    QVERIFY(!BaseCourseVM::loadWareRes());
    // The first page's waiting turn never goes out.
    QTest::qWait(50);
    QCOMPARE(page.count(), 0);
}

void CoursewareTest::teachingScroll_data()
{
    QTest::addColumn<QJsonObject>("loadReport");
    QTest::addColumn<int>("scrollTop");
    const QJsonArray heights{QJsonObject{{"page", 0}, {"pageHeight", 1000}, {"pageId", "p0"}}};
    QTest::newRow("page height 1000") << QJsonObject{{"heightData", heights}} << 500;
    QTest::newRow("no heights: board height") << QJsonObject() << GraUtils::getSizeHeight() / 2;
    QTest::newRow("page outside the heights") << QJsonObject{{"heightData", QJsonArray()}} << 0;
}

void CoursewareTest::teachingScroll()
{
    QFETCH(QJsonObject, loadReport);
    m_vm->setSwitchCourseware(switchNotice("201", "cw", "https://deck.test/a.html"));
    m_vm->OnLoadWebRes(loadReport);
    QSignalSpy move(m_vm.get(), &BaseCourseVM::emitMovePos);
    m_vm->changePosRequest(0, 0.5, "201");
    QCOMPARE(move.count(), 1);
    const QJsonObject o = move.first().at(1).toJsonObject();
    QTEST(o.value("scrollTop").toInt(), "scrollTop");
    QCOMPARE(o.value("callback").toString(), QStringLiteral("scrollFinished"));
}

void CoursewareTest::liveTurnWithNewStepIsApplied()
{
    m_vm->setSwitchCourseware(switchNotice("202", "live", "https://deck.test/live.html"));
    m_vm->onMainCourseLoad();
    m_vm->onPageChanged(0);
    QSignalSpy live(m_vm.get(), &BaseCourseVM::emitLivePage);
    m_vm->OnShowPage(turn202(1, 0));
    QCOMPARE(live.count(), 1);
    m_vm->OnShowPage(turn202(1, 0));  // a repeat: ignored
    m_vm->OnShowPage(turn202(1, 1));  // the next step: waits for the page's change report
    QCOMPARE(live.count(), 1);
    m_vm->onPageChanged(1);
    QCOMPARE(live.count(), 2);
    QCOMPARE(live.last().at(1).toJsonObject().value("stepIndex").toInt(), 1);
}

void CoursewareTest::liveHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("reported");
    QTest::addColumn<bool>("freeCanvas");
    QTest::newRow("below the board") << 300 << GraUtils::getSizeHeight() << false;
    QTest::newRow("a long page") << 2000 << 2000 << true;
}

void CoursewareTest::liveHeight()
{
    QFETCH(int, height);
    m_vm->setSwitchCourseware(switchNotice("202", "live-h", "https://deck.test/live.html"));
    m_vm->onMainCourseLoad();
    m_vm->onSetLiveCourseHeight(height);
    QTEST(m_vm->courseHeight(), "reported");
    QTEST(m_vm->freeCanvas(), "freeCanvas");
    QTEST(PageManagerEx::instance()->freeCanvas(), "freeCanvas");
}

void CoursewareTest::blackboardNeverUpdatesPageRecord_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("records");
    QTest::newRow("courseware") << "deck-7" << 1;
    QTest::newRow("blackboard") << "blackboard_1" << 0;
}

void CoursewareTest::blackboardNeverUpdatesPageRecord()
{
    QFETCH(QString, id);
    m_vm->setSwitchCourseware(switchNotice("201", id, "https://deck.test/a.html"));
    m_vm->OnLoadWebRes(QJsonObject());
    QSignalSpy records(PageManagerEx::instance(), &PageManagerEx::sendCurPageInfo);
    m_vm->OnShowPage(turn201(1, id));
    QTEST(int(records.count()), "records");
}

void CoursewareTest::transferMessageIsRelayedAndEchoed()
{
    QSignalSpy toPage(m_vm.get(), &BaseCourseVM::emitTransfermessageSend);
    QSignalSpy toIrc(m_vm.get(), &BaseCourseVM::emitTransfermessageSendbyarry);
    const QJsonObject in = notice("201", QJsonObject{{"function", "transferMessageSend"},
                                                     {"transferMessage", QJsonObject{{"messageId", "m1"}, {"x", 1}}}});
    m_vm->transferMessageSend(in);
    QCOMPARE(toPage.first().at(1).toJsonObject(), (QJsonObject{{"type", "transferMessageReceive"}, {"x", 1}}));
    const QJsonObject out = QJsonDocument::fromJson(toIrc.first().first().toByteArray()).object();
    QCOMPARE(out.value("type").toString(), QStringLiteral("201"));
    QCOMPARE(out.value("data").toObject().value("command").toObject().value("transferMessage").toObject(), in);
}

void CoursewareTest::queueHandsOneMessagePerTickInOrder()
{
    WebEngineviewQML ctl;
    QSignalSpy answers(ctl.bridge(), &VkBridge::sigResponse);
    JsContextEX channelSide;
    channelSide.invoke(pageMessage("c1"));
    channelSide.invoke(pageMessage("c2"));
    channelSide.invoke(pageMessage("c3"));
    QStringList order;
    for (int tick = 1; tick <= 3; ++tick) {
        ctl.slotMsgTimer();
        QCOMPARE(answers.count(), tick);
        QCOMPARE(JsContextEX::queuedCount(), 3 - tick);
        order << callbackIdOf(answers.last().first().toString());
    }
    QCOMPARE(order, (QStringList{"c1", "c2", "c3"}));
    QCOMPARE(channelSide.getDueueMsg(), QByteArray());
}

void CoursewareTest::zeroLengthMessageIsDropped()
{
    WebEngineviewQML ctl;
    QSignalSpy answers(ctl.bridge(), &VkBridge::sigResponse);
    JsContextEX().invoke(QByteArray());
    ctl.slotMsgTimer();
    QCOMPARE(JsContextEX::queuedCount(), 0);
    QCOMPARE(answers.count(), 0);
}

void CoursewareTest::logLineNamesMessageWithoutPayload_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page message") << pageMessage("c9") << "plugin=qwebChannel.toast type=show callbackId=c9";
    QTest::newRow("bridge reply") << QByteArray("window.handleMessageFromNative({\"callbackId\":\"c7\",\"data\":{\"secret\":\"payload\"}})")
                                  << "callbackId=c7";
    QTest::newRow("not json") << QByteArray("secret payload") << "not a bridge message";
}

void CoursewareTest::logLineNamesMessageWithoutPayload()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const QString line = VkJSUtils::describeMessage(text);
    QVERIFY2(line.contains(expected), qPrintable(line));
    QVERIFY2(!line.contains("payload"), qPrintable(line));
}

void CoursewareTest::queueIsBounded()
{
    JsContextEX q;
    for (int i = 0; i < JsContextEX::kMaxQueued; ++i)
        q.invoke(QByteArray::number(i));
    QCOMPARE(JsContextEX::queuedCount(), JsContextEX::kMaxQueued);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("queue full"));
    q.invoke("last");
    QCOMPARE(JsContextEX::queuedCount(), JsContextEX::kMaxQueued);
    QCOMPARE(q.getDueueMsg(), QByteArray("1"));  // "0" was dropped
}

void CoursewareTest::navigationDropsOldPageContexts()
{
    WebEngineviewQML ctl;
    ctl.setPageUrl(QUrl("https://deck.test/a.html"));
    QPointer<VkBridge> first = ctl.bridge();
    auto *plugin = TeachingCoursewarePlugin::instance();
    plugin->bindPage(first);
    ctl.setPageUrl(QUrl("https://deck.test/a.html#step2"));  // same document
    QCOMPARE(plugin->boundPage(), first.data());
    ctl.setPageUrl(QUrl("https://other.test/b.html"));
    QVERIFY(first.isNull());
    QCOMPARE(plugin->boundPage(), nullptr);
    QCOMPARE(ctl.bridge()->pageUrl(), QUrl("https://other.test/b.html"));
}

void CoursewareTest::addressCheck_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("blank") << "about:blank" << true;
    QTest::newRow("listed origin") << m_pages.baseUrl() + "/deck/index.html" << true;
    QTest::newRow("foreign origin") << m_foreign.baseUrl() + "/deck/index.html" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "deck/index.html" << false;
}

void CoursewareTest::addressCheck()
{
    QFETCH(QString, url);
    QTEST(WebEngineviewQML::coursewareUrlAllowed(url), "allowed");
}

void CoursewareTest::layerOrder()
{
    QQuickItem *mouse = sceneItem("mouseLayer");
    QQuickItem *ppt = sceneItem("pptVideo");
    QVERIFY(mouse && ppt);
    view()->swithcosetype("blackboard");
    QCOMPARE(ppt->z(), 11.0);
    view()->onchangModelQml(true);
    QCOMPARE(mouse->z(), 11.0);  // the blackboard keeps the mouse for drawing
    view()->swithcosetype("deck-1");
    QCOMPARE(ppt->z(), 9.0);
    view()->onchangModelQml(true);
    QCOMPARE(mouse->z(), 9.0);
    view()->onchangModelQml(false);
    QCOMPARE(mouse->z(), 11.0);
    view()->showbackborad();
    QCOMPARE(ppt->z(), 11.0);
    web()->changeCourseType("deck-2");
    QCOMPARE(ppt->z(), 9.0);
    web()->showBlackboard();
    QCOMPARE(ppt->z(), 11.0);
}

void CoursewareTest::blankHidesWebLayerAndAddressShowsIt()
{
    QQuickItem *webrect = sceneItem("webrect");
    QQuickItem *engine = sceneItem("webEngine");
    QQuickItem *ppt = sceneItem("pptVideo");
    QVERIFY(webrect && engine && ppt);
    web()->setWebUrl("about:blank");
    QVERIFY(!webrect->isVisible());
    const QString page = m_pages.baseUrl() + "/deck/index.html";
    web()->setWebUrl(page);
    QVERIFY(webrect->isVisible());
    QCOMPARE(webrect->z(), 11.0);
    QCOMPARE(ppt->z(), 9.0);
    QCOMPARE(engine->property("url").toUrl(), QUrl(page));
    // A foreign address is refused and the page stays.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: origin"));
    web()->setWebUrl(m_foreign.baseUrl() + "/x.html");
    QCOMPARE(engine->property("url").toUrl(), QUrl(page));
    web()->setWebUrl("about:blank");
}

void CoursewareTest::pageReachesNativeThroughScene()
{
    auto *live = LiveCloudCoursewarePlugin::instance();
    QSignalSpy loaded(live, &LiveCloudCoursewarePlugin::emitMainCourseLoad);
    QSignalSpy pageChanged(live, &LiveCloudCoursewarePlugin::emitPageChanged);
    web()->setWebUrl(m_pages.baseUrl() + "/deck/index.html");
    QVERIFY2(zortest::waitUntil([&] { return loaded.count() >= 1; }, 30000), "the page's load report did not arrive");
    // A listen event runs in the page, which reports its new page back. The
    // load report can come before the page's script listens (a busy
    // machine): the same turn is sent again until the page answers.
    for (int attempt = 0; attempt < 5 && pageChanged.isEmpty(); ++attempt) {
        live->slotCoursewareMessage("pageTurning", QJsonObject{{"type", "gotoSlide"}, {"pageIndex", 3}, {"stepIndex", 0}});
        zortest::waitUntil([&] { return pageChanged.count() >= 1; }, 6000);
    }
    QVERIFY2(!pageChanged.isEmpty(), "the event did not run in the page");
    QCOMPARE(pageChanged.last().first().toInt(), 2);
    web()->setWebUrl("about:blank");
}

void CoursewareTest::scenePermissions_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("granted");
    QTest::newRow("location is never granted") << "geo" << false;
    QTest::newRow("capture for a listed page") << "mic" << true;
}

void CoursewareTest::scenePermissions()
{
    QFETCH(QString, what);
    QFETCH(bool, granted);
    zortest::LogCapture log;
    zortest::LogCapture::clear();
    QQuickItem *engine = sceneItem("webEngine");
    QVERIFY(engine);
    web()->setWebUrl("about:blank");
    // The blank page must have settled: a blank load still going would end
    // after the next page started and take its place.
    QVERIFY(zortest::waitUntil([&] {
        return !engine->property("loading").toBool() && engine->property("url").toUrl() == QUrl("about:blank");
    }, 10000));
    QTest::qWait(200);
    // The page writes the browser's answer into its title.
    auto title = [&] { return engine->property("title").toString(); };
    // Under load the engine now and then drops the new page for the blank
    // one it came from, before the page has run; the page is then asked again.
    auto fellBack = [&] { return engine->property("url").toUrl() == QUrl("about:blank"); };
    for (int attempt = 0; attempt < 3 && !title().startsWith(what + ":"); ++attempt) {
        web()->setWebUrl(m_pages.baseUrl() + "/ask.html?" + what);
        QVERIFY(zortest::waitUntil([&] { return !fellBack(); }, 5000));
        zortest::waitUntil([&] { return title().startsWith(what + ":") || fellBack(); }, 20000);
    }
    QVERIFY2(title().startsWith(what + ":"), qPrintable(title()));
    const bool pageGranted = title() == what + ":granted" || (what == "mic" && title() != "mic:NotAllowedError");
    QVERIFY2(pageGranted == granted, qPrintable(title()));
    // The scene's answer, when the request reached it, says the same. Only
    // this row's features count: an earlier row's request can be answered late.
    const QStringList features = what == "geo" ? QStringList{"3"} : QStringList{"0", "1", "2"};
    for (const QString &line : zortest::LogCapture::lines()) {
        const int at = line.indexOf("[QML] permission ");
        if (at < 0)
            continue;
        const QString feature = line.mid(at + 17).section(' ', 0, 0);
        if (features.contains(feature))
            QVERIFY2(line.endsWith(granted ? "granted" : "denied"), qPrintable(line));
    }
    web()->setWebUrl("about:blank");
}

void CoursewareTest::pressStartsAtContentOffsetAndFailedShapeIgnoresGesture()
{
    QQuickItem *root = view()->rootItem();
    QQuickItem *mouse = sceneItem("mouseLayer");
    QVERIFY(root && mouse);
    MissingShapes missing;
    view()->engine()->setUrlInterceptor(&missing);
    view()->engine()->clearComponentCache();
    view()->onchangModelQml(false);  // the mouse layer on top
    root->setProperty("content_y", 150);
    root->setProperty("graphType", "line");
    const QPoint at = root->mapToScene(QPointF(100, 40)).toPoint();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no shape component"));
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(root->property("lastPressPoint").toPointF(), QPointF(100, 190));
    QVERIFY(root->property("gestureIgnored").toBool());
    QCOMPARE(root->property("tempItem").value<QObject *>(), nullptr);
    QTest::mouseMove(view(), at + QPoint(60, 30));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, at + QPoint(60, 30));
    // The release of the ignored gesture changed nothing and ended it.
    QCOMPARE(root->property("graphType").toString(), QStringLiteral("line"));
    QCOMPARE(root->property("tempItem").value<QObject *>(), nullptr);
    QVERIFY(!root->property("gestureIgnored").toBool());
    view()->engine()->setUrlInterceptor(nullptr);
    view()->engine()->clearComponentCache();
    root->setProperty("content_y", 0);
    root->setProperty("graphType", "seleted");
}

void CoursewareTest::pinnedCertificateCheck()
{
    QTemporaryDir dir;
    const zor::http::TlsIdentity pinned = zor::http::loadOrCreateLoopbackIdentity(dir.filePath("a"));
    const zor::http::TlsIdentity other = zor::http::loadOrCreateLoopbackIdentity(dir.filePath("b"));
    QVERIFY(pinned.isValid() && other.isValid());
    zor::http::Server good, bad;
    good.setTls(pinned.certificate, pinned.key);
    bad.setTls(other.certificate, other.key);
    QVERIFY(good.listen() && bad.listen());
    const QString bundle = QCoreApplication::applicationDirPath() + "/ca-bundle.crt";
    QFile::remove(bundle);
    QVERIFY(zor::http::writeDerCertificate(pinned.certificate, bundle));
    VkBridgeConfig config;
    config.coursewareOrigins = QStringList{m_pages.baseUrl(), good.baseUrl(), bad.baseUrl()};
    VkPluginManager::instance()->setAllowList(config.allowList());
    struct Case { QString url; bool pinned; };
    const QList<Case> cases{{good.baseUrl() + "/deck/index.html", true},
                            {bad.baseUrl() + "/deck/index.html", false},
                            {m_pages.baseUrl() + "/deck/index.html", false},  // not https
                            {m_foreign.baseUrl() + "/x", false}};
    for (const Case &c : cases) {
        QSignalSpy answer(web(), &WebEngineviewQML::certificateChecked);
        web()->checkPinnedCertificate(c.url);
        QVERIFY2(zortest::waitUntil([&] { return answer.count() == 1; }, 5000), qPrintable(c.url));
        QCOMPARE(answer.first().at(0).toString(), c.url);
        QVERIFY2(answer.first().at(1).toBool() == c.pinned, qPrintable(c.url));
    }
    QFile::remove(bundle);
    config.coursewareOrigins = QStringList{m_pages.baseUrl()};
    VkPluginManager::instance()->setAllowList(config.allowList());
}

void CoursewareTest::loadAddress_data()
{
    const QString pages = VkBridgeConfig::pagesFolder();
    const QUrl index = QUrl::fromLocalFile(pages + "/index.html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("https") << "https://deck.test/a?x=1" << QUrl("https://deck.test/a?x=1");
    QTest::newRow("http") << "http://deck.test/a" << QUrl("http://deck.test/a");
    QTest::newRow("scheme in capitals") << "HTTPS://x" << index;
    QTest::newRow("no scheme") << "x" << index;
    QTest::newRow("empty") << "" << index;
    QTest::newRow("script") << "javascript:alert(1)" << index;
    QTest::newRow("file in pages") << "file://" + pages + "/vkplugin.json" << QUrl::fromLocalFile(pages + "/vkplugin.json");
    QTest::newRow("file outside pages") << "file:///etc/passwd" << QUrl();
    QTest::newRow("file climbing out of pages") << "file://" + pages + "/../../CMakeCache.txt" << QUrl();
    QTest::newRow("missing file in pages") << "file://" + pages + "/none.html" << QUrl();
}

void CoursewareTest::loadAddress()
{
    QFETCH(QString, text);
    QTEST(WebViewManager::addressFor(text), "expected");
}

void CoursewareTest::featureRule_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("feature");
    QTest::addColumn<bool>("granted");
    QTest::newRow("listed audio") << true << int(QWebEnginePage::MediaAudioCapture) << true;
    QTest::newRow("listed video") << true << int(QWebEnginePage::MediaVideoCapture) << true;
    QTest::newRow("listed audio+video") << true << int(QWebEnginePage::MediaAudioVideoCapture) << true;
    QTest::newRow("listed location") << true << int(QWebEnginePage::Geolocation) << false;
    QTest::newRow("listed notifications") << true << int(QWebEnginePage::Notifications) << false;
    QTest::newRow("listed screen capture") << true << int(QWebEnginePage::DesktopVideoCapture) << false;
    QTest::newRow("foreign audio") << false << int(QWebEnginePage::MediaAudioCapture) << false;
    QTest::newRow("foreign location") << false << int(QWebEnginePage::Geolocation) << false;
}

void CoursewareTest::featureRule()
{
    QFETCH(bool, listed);
    QFETCH(int, feature);
    const QUrl origin(QString((listed ? m_pages : m_foreign).baseUrl() + "/"));
    QTEST(WebUI::grantsFeature(origin, QWebEnginePage::Feature(feature)), "granted");
}

void CoursewareTest::widgetViewDeniesForeignCaptureAndLocation_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("feature");
    QTest::newRow("foreign capture") << false << "mic" << int(QWebEnginePage::MediaAudioCapture);
    QTest::newRow("listed location") << true << "geo" << int(QWebEnginePage::Geolocation);
}

void CoursewareTest::widgetViewDeniesForeignCaptureAndLocation()
{
    QFETCH(bool, listed);
    QFETCH(QString, what);
    QFETCH(int, feature);
    QWidget host;
    host.resize(430, 240);
    WebViewManager manager(&host);
    QSignalSpy answers(manager.view(), &WebUI::featureAnswered);
    manager.initWebChannel();
    host.show();
    manager.load((listed ? m_pages : m_foreign).baseUrl() + "/ask.html?" + what);
    auto requested = [&] {
        for (const QList<QVariant> &a : answers)
            if (a.at(1).toInt() == feature && !a.at(0).toUrl().hasQuery())  // not the advance answer
                return true;
        return false;
    };
    QVERIFY2(zortest::waitUntil(requested, 20000), qPrintable("the page's request never came: " + manager.view()->title()));
    for (const QList<QVariant> &a : answers)
        if (a.at(1).toInt() == feature)
            QVERIFY(!a.at(2).toBool());
    QVERIFY(zortest::waitUntil([&] { return manager.view()->title().contains(':'); }, 10000));
    QVERIFY2(!manager.view()->title().endsWith("granted"), qPrintable(manager.view()->title()));
}

void CoursewareTest::hybridReplyText()
{
    QCOMPARE(WebHostKit::hybridReplyJson("{\"a\":1}", "", true, "cb_7", 1),
             QStringLiteral("{\"callbackId\":\"cb_7\",\"complete\":1,\"data\":\"{\\\"a\\\":1}\",\"errorMessage\":\"\",\"status\":1}"));
    QCOMPARE(WebHostKit::hybridReplyJson("x", "failed", false, "", 0),
             QStringLiteral("{\"callbackId\":\"\",\"complete\":0,\"data\":\"x\",\"errorMessage\":\"failed\",\"status\":0}"));
}

void CoursewareTest::widgetViewPageReachesNativeAndGetsReply()
{
    QWidget host;
    host.resize(430, 240);
    WebViewManager manager(&host);
    QSignalSpy messages(&manager, &WebViewManager::emWebJsMessage);
    QSignalSpy loaded(&manager, &WebViewManager::loadFinished);
    manager.initWebChannel();
    host.show();
    manager.load(m_pages.baseUrl() + "/reply.html");
    QVERIFY(zortest::waitUntil([&] { return loaded.count() >= 1; }, 20000));
    // The bridge script says it is ready through "web_bridge" at once.
    QVERIFY2(zortest::waitUntil([&] { return messages.count() >= 1; }, 20000), "no page message reached native");
    QVERIFY(VkJSUtils::describeMessage(messages.first().first().toByteArray()).contains("qwebChannel.webview"));
    QVERIFY(zortest::waitUntil([&] { return manager.view()->title() == "hooked"; }, 10000));
    manager.onSendHybridMessage("done", "", true, "cb_1", 1);
    QVERIFY(zortest::waitUntil([&] { return manager.view()->title().startsWith("got:"); }, 10000));
    QCOMPARE(manager.view()->title(),
             "got:" + QJsonDocument::fromJson(WebHostKit::hybridReplyJson("done", "", true, "cb_1", 1).toUtf8())
                          .toJson(QJsonDocument::Compact));
    // Gone view: the manager's calls do nothing.
    delete manager.view();
    manager.onSendHybridMessage("late", "", true, "cb_2", 1);
    manager.initWebChannel();
    manager.load("x");
}

void CoursewareTest::loadErrorPanelButtons()
{
    WebLoadErrorWidget panel;
    QSignalSpy reload(&panel, &WebLoadErrorWidget::sigReload);
    QSignalSpy exit(&panel, &WebLoadErrorWidget::sigExit);
    panel.reloadButton()->click();
    QCOMPARE(reload.count(), 1);
    QCOMPARE(exit.count(), 0);
    panel.exitButton()->click();
    QCOMPARE(exit.count(), 1);
    panel.onButtonClicked();  // not from a button: nothing
    QCOMPARE(reload.count() + exit.count(), 2);
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Capture requests reach the view only when there is a device to capture.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    zortest::TempHome home;
    QApplication app(argc, argv);
    QmlTypeRegistration::registerTypes();
    registerClassroomPlugins();
    CoursewareTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_courseware.moc"
