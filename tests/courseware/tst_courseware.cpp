// The courseware page model against the real page manager and board scene,
// the scene's web layer and layer order, and the page message queue that
// joins the page's "web_bridge" object to the bridge.
#include "TestEnv.h"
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

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QtTest>
#include <QtWebEngine>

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
    // A listen event runs in the page, which reports its new page back.
    live->slotCoursewareMessage("pageTurning", QJsonObject{{"type", "gotoSlide"}, {"pageIndex", 3}, {"stepIndex", 0}});
    QVERIFY2(zortest::waitUntil([&] { return pageChanged.count() >= 1; }, 15000), "the event did not run in the page");
    QCOMPARE(pageChanged.last().first().toInt(), 2);
    web()->setWebUrl("about:blank");
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    zortest::TempHome home;
    QApplication app(argc, argv);
    QmlTypeRegistration::registerTypes();
    registerClassroomPlugins();
    CoursewareTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_courseware.moc"
