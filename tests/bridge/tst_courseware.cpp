// The courseware plug-ins: load state, held messages and their replay order,
// the teaching page's load notice, page reports and media state.
#include "PageRecorder.h"

#include "CoursewareMediaStatePlugin.h"
#include "EvaluationExPlugin.h"
#include "LiveCloudCoursewarePlugin.h"
#include "TeachingCoursewarePlugin.h"
#include "ToastPlugin.h"
#include "VkCallbackContext.h"
#include "VkIrcNotice.h"
#include "VkJSRequest.h"
#include "Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

namespace {

QString exec(VkPlugin &plugin, const QJsonObject &data, VkCallbackContext *context = nullptr)
{
    VkJSRequest request;
    request.setData(data);
    return plugin.exec(&request, context);
}

// The "data" objects of the events a page received, with their event names.
QStringList events(const PageRecorder &page)
{
    QStringList out;
    for (const QString &script : page.scripts) {
        const QString prefix = QStringLiteral("window.handleListenEventFromNative(");
        if (!script.startsWith(prefix))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(script.mid(prefix.size()).chopped(1).toUtf8()).object();
        out << o.value("callbackId").toString() + " "
                   + QString::fromUtf8(QJsonDocument(o.value("data").toObject()).toJson(QJsonDocument::Compact));
    }
    return out;
}

}  // namespace

class CoursewareTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void teachingHoldsMessagesUntilLoadedThenReplaysByTypeAndArrival();
    void teachingLoadNoticeIsSentOncePerDistinctReport();
    void teachingCatalogueInfoIsTakenOncePerLoad_data();
    void teachingCatalogueInfoIsTakenOncePerLoad();
    void teachingPageReportsBecomeSignals();
    void liveCloudReports_data();
    void liveCloudReports();
    void liveCloudHoldsEveryTypeUntilCoursewareLoaded();
    void mediaStateHeldUntilWindowOnLoaded();
    void mediaStateAutoLoadsFiveSecondsAfterReset();
    void smallPlugins();

private:
    QList<QByteArray> m_notices;
};

void CoursewareTest::init()
{
    m_notices.clear();
    VkIrcNotice::setSender([this](const QByteArray &notice) {
        m_notices.append(notice);
        return 0;
    });
    TeachingCoursewarePlugin().reset();  // the last load report is process-wide
}

void CoursewareTest::cleanup()
{
    VkIrcNotice::setSender(nullptr);
}

void CoursewareTest::teachingHoldsMessagesUntilLoadedThenReplaysByTypeAndArrival()
{
    PageRecorder page;
    TeachingCoursewarePlugin plugin;
    plugin.bindPage(page.bridge.get());
    QSignalSpy loaded(&plugin, &TeachingCoursewarePlugin::emitLoadWebRes);

    plugin.slotCoursewareMessage("pageTurning", {{"page", 1}});
    plugin.slotCoursewareMessage("scrollTo", {{"scrollTop", 5}});
    plugin.slotCoursewareMessage("pageTurning", {{"page", 2}});
    plugin.slotCoursewareMessage("emitLoadWebRes", {{"x", 1}});  // never forwarded
    plugin.slotCoursewareMessage("pageTurning", {{"page", 3}});
    QVERIFY2(page.scripts.isEmpty(), "nothing may reach the page before it has loaded");
    QCOMPARE(plugin.pendingMessages().size(), size_t(5));

    exec(plugin, {{"type", "windowOnLoaded"}, {"messageId", "m1"}, {"heightData", QJsonArray{1000}}});

    QCOMPARE(events(page), (QStringList{
        R"(teachingCourseware {"page":1})", R"(teachingCourseware {"page":2})",
        R"(teachingCourseware {"page":3})", R"(teachingCourseware {"scrollTop":5})"}));
    QVERIFY(plugin.pendingMessages().empty());
    QVERIFY(plugin.isLoaded());
    QCOMPARE(loaded.count(), 1);
    const QJsonObject payload = loaded.first().first().toJsonObject();
    QVERIFY2(!payload.contains("messageId"), "the view model gets the report without its message id");
    QCOMPARE(payload.value("heightData").toArray(), QJsonArray{1000});

    // Loaded: forwarded types go straight out, others are dropped.
    plugin.slotCoursewareMessage("", {{"a", 1}});
    plugin.slotCoursewareMessage("switchInteraction", {{"b", 1}});
    plugin.slotCoursewareMessage("transferMessage", {{"type", "transferMessageReceive"}});
    QCOMPARE(events(page).mid(4), (QStringList{R"(teachingCourseware {"a":1})",
                                               R"(teachingCourseware {"type":"transferMessageReceive"})"}));
}

void CoursewareTest::teachingLoadNoticeIsSentOncePerDistinctReport()
{
    TeachingCoursewarePlugin plugin;
    QSignalSpy loaded(&plugin, &TeachingCoursewarePlugin::emitLoadWebRes);

    exec(plugin, {{"type", "windowOnLoaded"}, {"messageId", "1"}, {"heightData", QJsonArray{}}});
    exec(plugin, {{"type", "windowOnLoaded"}, {"messageId", "2"}, {"heightData", QJsonArray{}}});
    QCOMPARE(m_notices, QList<QByteArray>{
        R"({"data":{"api":"courseware","command":{"function":"windowOnLoad"},"version":"0,0,1"},"type":"201"})"});
    QCOMPARE(loaded.count(), 1);

    // A different report, or any report after reset, is taken again.
    exec(plugin, {{"type", "windowOnLoaded"}, {"heightData", QJsonArray{700}}});
    plugin.reset();
    exec(plugin, {{"type", "windowOnLoaded"}, {"heightData", QJsonArray{700}}});
    QCOMPARE(m_notices.size(), 3);
    QCOMPARE(loaded.count(), 3);

    // Without an IRC session the load is still handled; nothing claims a send.
    VkIrcNotice::setSender(nullptr);
    plugin.reset();
    exec(plugin, {{"type", "windowOnLoaded"}});
    QCOMPARE(loaded.count(), 4);
    QCOMPARE(VkIrcNotice::sendToAllChannels("x"), -1);
}

void CoursewareTest::teachingCatalogueInfoIsTakenOncePerLoad_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("test");
    QTest::newRow("main") << "getCatalogueInfoRes" << false;
    QTest::newRow("test") << "getCatalogueInfoResTest" << true;
}

void CoursewareTest::teachingCatalogueInfoIsTakenOncePerLoad()
{
    QFETCH(QString, type);
    QFETCH(bool, test);
    TeachingCoursewarePlugin plugin;
    QSignalSpy main(&plugin, &TeachingCoursewarePlugin::emitMainCourseInfo);
    QSignalSpy other(&plugin, &TeachingCoursewarePlugin::emitTestCourseInfo);
    QSignalSpy &spy = test ? other : main;

    exec(plugin, {{"type", "windowOnLoaded"}, {"n", 1}});
    exec(plugin, {{"type", type}, {"info", QJsonArray{"a", "b"}}});
    exec(plugin, {{"type", type}, {"info", QJsonArray{"c"}}});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toJsonArray(), (QJsonArray{"a", "b"}));

    exec(plugin, {{"type", "windowOnLoaded"}, {"n", 2}});
    exec(plugin, {{"type", type}, {"info", "not an array"}});
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().first().toJsonArray(), QJsonArray());
    QCOMPARE((test ? main : other).count(), 0);
}

void CoursewareTest::teachingPageReportsBecomeSignals()
{
    PageRecorder page;
    TeachingCoursewarePlugin plugin;
    VkCallbackContext context("cb_1_1", page.bridge.get());
    QSignalSpy pageData(&plugin, &TeachingCoursewarePlugin::sendCurrentPageData);
    QSignalSpy scroll(&plugin, &TeachingCoursewarePlugin::emitScrollMsg);
    QSignalSpy transfer(&plugin, &TeachingCoursewarePlugin::emitTransferMessageSend);
    QSignalSpy tab(&plugin, &TeachingCoursewarePlugin::emitPageTabChanged);

    const QJsonObject question{{"q", 1}};
    exec(plugin, {{"type", "pageChanged"}, {"data", QJsonObject{{"pageType", "main"}, {"questionData", question}}}}, &context);
    exec(plugin, {{"type", "pageChanged"}, {"data", "wrong"}}, &context);
    exec(plugin, {{"type", "scrollTo"}, {"scrollTop", 40}}, &context);
    exec(plugin, {{"type", "transferMessageSend"}, {"m", 1}}, &context);
    exec(plugin, {{"type", "pageTabChanged"}}, &context);
    exec(plugin, {{"type", "getAllTeacherRemark"}}, &context);

    QCOMPARE(pageData.count(), 2);
    QCOMPARE(pageData.at(0).at(0).toJsonObject(), question);
    QCOMPARE(pageData.at(0).at(1).toString(), QStringLiteral("main"));
    QCOMPARE(pageData.at(1).at(0).toJsonObject(), QJsonObject());
    QCOMPARE(pageData.at(1).at(1).toString(), QString());
    QCOMPARE(scroll.count(), 1);
    QCOMPARE(scroll.first().first().toJsonObject().value("scrollTop").toInt(), 40);
    QCOMPARE(transfer.count(), 1);
    QCOMPARE(tab.count(), 1);
    QVERIFY2(page.scripts.isEmpty(), "the teaching plug-in never answers a request");
}

void CoursewareTest::liveCloudReports_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("signal");  // what is emitted, "" for nothing
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("slideCount");
    QTest::addColumn<int>("currentIndex");

    QTest::newRow("page changed") << QJsonObject{{"type", "pageChanged"}, {"data", QJsonObject{{"pageIndex", 3}}}}
                                  << "page" << 3 << 0 << 3;
    QTest::newRow("page changed, index as text") << QJsonObject{{"type", "pageChanged"}, {"data", QJsonObject{{"pageIndex", "3"}}}}
                                                 << "page" << 0 << 0 << 0;
    QTest::newRow("page height with a fraction") << QJsonObject{{"type", "pageHeight"}, {"data", 1532.75}}
                                                 << "height" << 1532 << 0 << 0;
    QTest::newRow("page height out of int range") << QJsonObject{{"type", "pageHeight"}, {"data", 2.2e19}}
                                                  << "height" << 0 << 0 << 0;
    QTest::newRow("page index below int range") << QJsonObject{{"type", "pageChanged"}, {"data", QJsonObject{{"pageIndex", -3e9}}}}
                                                << "page" << 0 << 0 << 0;
    QTest::newRow("slide count at int limit") << QJsonObject{{"slidesCount", 2147483647.5}}
                                              << "count" << 2147483647 << 2147483647 << 0;
    QTest::newRow("slide count and index") << QJsonObject{{"slidesCount", 12}, {"currentSlideIndex", 4}}
                                           << "count" << 12 << 12 << 0;
    QTest::newRow("current index only") << QJsonObject{{"currentSlideIndex", 4}} << "" << 0 << 0 << 4;
    QTest::newRow("window loaded is not ours") << QJsonObject{{"type", "windowOnLoaded"}} << "" << 0 << 0 << 0;
}

void CoursewareTest::liveCloudReports()
{
    QFETCH(QJsonObject, payload);
    QFETCH(QString, signal);
    QFETCH(int, value);
    QFETCH(int, slideCount);
    QFETCH(int, currentIndex);
    PageRecorder page;
    LiveCloudCoursewarePlugin plugin;
    VkCallbackContext context("cb_1_1", page.bridge.get());
    QSignalSpy pageChanged(&plugin, &LiveCloudCoursewarePlugin::emitPageChanged);
    QSignalSpy height(&plugin, &LiveCloudCoursewarePlugin::emitMainCourseHieght);
    QSignalSpy count(&plugin, &LiveCloudCoursewarePlugin::emitMainCourseInfo);

    exec(plugin, payload, &context);

    QCOMPARE(pageChanged.count(), signal == "page" ? 1 : 0);
    QCOMPARE(height.count(), signal == "height" ? 1 : 0);
    QCOMPARE(count.count(), signal == "count" ? 1 : 0);
    QSignalSpy *emitted = signal == "page" ? &pageChanged : signal == "height" ? &height : signal == "count" ? &count : nullptr;
    if (emitted)
        QCOMPARE(emitted->first().first().toInt(), value);
    QCOMPARE(plugin.slideCount(), slideCount);
    QCOMPARE(plugin.currentIndex(), currentIndex);
    QVERIFY(page.scripts.isEmpty());
}

void CoursewareTest::liveCloudHoldsEveryTypeUntilCoursewareLoaded()
{
    PageRecorder page;
    LiveCloudCoursewarePlugin plugin;
    plugin.bindPage(page.bridge.get());
    QSignalSpy loaded(&plugin, &LiveCloudCoursewarePlugin::emitMainCourseLoad);

    plugin.slotCoursewareMessage("scrollTo", {{"scrollTop", 1}});
    plugin.slotCoursewareMessage("pageTurning", {{"pageIndex", 1}});
    plugin.slotCoursewareMessage("anything", {{"z", 1}});
    QVERIFY(page.scripts.isEmpty());

    exec(plugin, {{"type", "coursewareLoaded"}});
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(events(page), (QStringList{R"(liveCloudCourseware {"z":1})", R"(liveCloudCourseware {"pageIndex":1})",
                                        R"(liveCloudCourseware {"scrollTop":1})"}));
    QCOMPARE(plugin.lastPushedType(), QStringLiteral("scrollTo"));

    // A repeated load report repeats the signal; the cache is empty by now.
    exec(plugin, {{"type", "coursewareLoaded"}});
    QCOMPARE(loaded.count(), 2);
    QCOMPARE(events(page).size(), 3);
}

void CoursewareTest::mediaStateHeldUntilWindowOnLoaded()
{
    PageRecorder page;
    CoursewareMediaStatePlugin plugin;
    plugin.bindPage(page.bridge.get());
    QSignalSpy loaded(&plugin, &CoursewareMediaStatePlugin::sigMediaWindowOnLoaded);
    auto notice = [](int n) {
        return QJsonObject{{"type", "201"},
                           {"data", QJsonObject{{"command", QJsonObject{{"transferMessage", QJsonObject{{"n", n}}}}}}}};
    };

    plugin.slotMediaTransferMessage(notice(1));
    plugin.slotMediaTransferMessage(QJsonObject{{"data", "no command"}});
    plugin.slotMediaTransferMessage(notice(2));
    QVERIFY(page.scripts.isEmpty());
    QCOMPARE(plugin.heldCount(), 3);

    exec(plugin, {{"type", "somethingElse"}});
    QVERIFY(page.scripts.isEmpty());

    exec(plugin, {{"type", "windowOnLoaded"}});
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(events(page), (QStringList{R"(mediaStateChanged {"n":1})", R"(mediaStateChanged {})",
                                        R"(mediaStateChanged {"n":2})"}));
    plugin.slotMediaTransferMessage(notice(3));
    QCOMPARE(events(page).last(), QStringLiteral(R"(mediaStateChanged {"n":3})"));

    // A new courseware address drops what was held and waits again.
    plugin.resetWindowOnLoaded();
    QVERIFY(!plugin.isPageLoaded());
    plugin.slotMediaTransferMessage(notice(4));
    QCOMPARE(events(page).size(), 4);
    exec(plugin, {{"type", "windowOnLoaded"}});
    QCOMPARE(events(page).last(), QStringLiteral(R"(mediaStateChanged {"n":4})"));
}

void CoursewareTest::mediaStateAutoLoadsFiveSecondsAfterReset()
{
    PageRecorder page;
    CoursewareMediaStatePlugin plugin;
    plugin.bindPage(page.bridge.get());
    auto notice = [](int n) {
        return QJsonObject{{"data", QJsonObject{{"command", QJsonObject{{"transferMessage", QJsonObject{{"n", n}}}}}}}};
    };

    plugin.resetWindowOnLoaded();
    plugin.resetWindowOnLoaded();
    const QList<QTimer *> timers = plugin.findChildren<QTimer *>();
    QCOMPARE(timers.size(), 2);
    for (QTimer *t : timers) {
        QCOMPARE(t->interval(), CoursewareMediaStatePlugin::kAutoLoadDelayMs);
        QVERIFY(t->isSingleShot());
        QVERIFY(t->isActive());
    }
    QCOMPARE(CoursewareMediaStatePlugin::kAutoLoadDelayMs, 5000);

    plugin.slotMediaTransferMessage(notice(1));  // held before the timer fires
    QTest::qWait(50);
    QVERIFY2(!plugin.isPageLoaded(), "loaded long before 5 s");

    // Let the first reset's timer run out now: it alone sets the flag, and
    // it does not send what is held.
    timers.first()->setInterval(1);
    QVERIFY(zortest::waitUntil([&] { return plugin.isPageLoaded(); }, 2000));
    QVERIFY(page.scripts.isEmpty());
    QCOMPARE(plugin.heldCount(), 1);

    plugin.slotMediaTransferMessage(notice(2));  // passes straight through now
    QCOMPARE(events(page), QStringList{R"(mediaStateChanged {"n":2})"});

    exec(plugin, {{"type", "windowOnLoaded"}});
    QCOMPARE(events(page), (QStringList{R"(mediaStateChanged {"n":2})", R"(mediaStateChanged {"n":1})"}));

    timers.last()->setInterval(1);
    QVERIFY(zortest::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return plugin.findChildren<QTimer *>().isEmpty();
    }, 2000));
    QVERIFY(plugin.isPageLoaded());
}

void CoursewareTest::smallPlugins()
{
    PageRecorder page;
    VkCallbackContext context("cb_4_2", page.bridge.get());
    ToastPlugin toast;
    const QString reply = exec(toast, {}, &context);
    QCOMPARE(reply, QStringLiteral(R"({"callbackId":"cb_4_2","complete":1,"data":{"message":"ojbk","title":"弹出成功"},"errorMessage":"","status":1})"));
    QCOMPARE(page.scripts, QStringList{"window.handleMessageFromNative(" + reply + ")"});

    EvaluationExPlugin evaluation;
    QSignalSpy close(&evaluation, &EvaluationExPlugin::sigCloseEvaltuationDlg);
    exec(evaluation, {{"score", 5}}, &context);
    QCOMPARE(close.count(), 1);
    QCOMPARE(page.scripts.size(), 1);
}

int runCoursewareTest(int argc, char **argv)
{
    CoursewareTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_courseware.moc"
