// The page scripts in a real web engine page: Qt's channel script and ours,
// the sample courseware page served over HTTP, requests reaching the
// plug-ins, a reply reaching its page callback, a pushed page turn
// travelling native -> page -> native, and a page from a foreign origin
// refused.
#include "TestEnv.h"
#include "Wait.h"

#include "ClassroomPlugins.h"
#include "HttpServer.h"
#include "LiveCloudCoursewarePlugin.h"
#include "CoursewareMediaStatePlugin.h"
#include "VkBridge.h"
#include "VkBridgeConfig.h"
#include "VkPluginManager.h"
#include "WebviewPlugin.h"

#include <QApplication>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QtTest>
#include <memory>

namespace {

VkBridgeConfig s_config;

QString resourceText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What a view host does for its page: the channel object "web_bridge", the
// scripts, and the bridge's answers run in the page.
class PageEntry : public QObject
{
    Q_OBJECT
public:
    explicit PageEntry(VkBridge *bridge) : m_bridge(bridge) {}
public slots:
    void invoke(QByteArray msg) { m_bridge->handlePageMessage(msg); }
private:
    VkBridge *m_bridge;
};

struct TestHost
{
    TestHost()
        : page(std::make_unique<QWebEnginePage>()), entry(&bridge)
    {
        channel.registerObject("web_bridge", &entry);
        page->setWebChannel(&channel);
        addScript("config", s_config.pageConfigScript(), QWebEngineScript::DocumentCreation);
        addScript("qwebchannel", resourceText(":/res/js/qwebchannel"), QWebEngineScript::DocumentCreation);
        addScript("vkbridge", resourceText(":/res/js/vkbridge"), QWebEngineScript::Deferred);
        QObject::connect(&bridge, &VkBridge::sigResponse, page.get(), [this](const QString &js) { page->runJavaScript(js); });
        QObject::connect(page.get(), &QWebEnginePage::urlChanged, &bridge, &VkBridge::setPageUrl);
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, page.get(), [this](bool ok) { loaded = ok ? 1 : -1; });
    }
    void addScript(const QString &name, const QString &source, QWebEngineScript::InjectionPoint point)
    {
        QWebEngineScript s;
        s.setName(name);
        s.setSourceCode(source);
        s.setInjectionPoint(point);
        s.setWorldId(QWebEngineScript::MainWorld);
        s.setRunsOnSubFrames(false);
        page->scripts().insert(s);
    }
    QString pageLog()
    {
        QString text;
        bool done = false;
        page->runJavaScript("document.getElementById('log').textContent", [&](const QVariant &v) {
            text = v.toString();
            done = true;
        });
        zortest::waitUntil([&] { return done; }, 5000);
        return text;
    }

    VkBridge bridge;
    QWebChannel channel;
    std::unique_ptr<QWebEnginePage> page;
    PageEntry entry;
    int loaded = 0;
};

zor::http::Handler samplePage()
{
    return [](const zor::http::Request &) {
        QFile f(QStringLiteral(ZOR_SOURCE_DIR "/resources/bridge/pages/courseware-sample.html"));
        f.open(QIODevice::ReadOnly);
        return zor::http::Response::text(f.readAll(), "text/html; charset=utf-8");
    };
}

}  // namespace

class WebBridgeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void samplePageSpeaksTheProtocol();
    void foreignPageIsRefused();

private:
    zor::http::Server m_allowed, m_foreign;
};

void WebBridgeTest::initTestCase()
{
    QVERIFY2(!resourceText(":/res/js/qwebchannel").isEmpty(), "Qt's channel script is not compiled in");
    QVERIFY(!resourceText(":/res/js/vkbridge").isEmpty());
    QVERIFY(!resourceText(":/res/js/vkbridgeEx").isEmpty());
    m_allowed.route("GET", "/deck/index.html", samplePage());
    m_foreign.route("GET", "/deck/index.html", samplePage());
    QVERIFY(m_allowed.listen());
    QVERIFY(m_foreign.listen());

    s_config.serviceOrigins = QStringList{m_allowed.baseUrl()};
    VkPluginManager::instance()->setAllowList(s_config.allowList());
}

void WebBridgeTest::samplePageSpeaksTheProtocol()
{
    QSignalSpy ready(WebviewPlugin::instance(), &WebviewPlugin::sigWebViewReady);
    QSignalSpy loaded(LiveCloudCoursewarePlugin::instance(), &LiveCloudCoursewarePlugin::emitMainCourseLoad);
    QSignalSpy slides(LiveCloudCoursewarePlugin::instance(), &LiveCloudCoursewarePlugin::emitMainCourseInfo);
    QSignalSpy height(LiveCloudCoursewarePlugin::instance(), &LiveCloudCoursewarePlugin::emitMainCourseHieght);
    QSignalSpy pageChanged(LiveCloudCoursewarePlugin::instance(), &LiveCloudCoursewarePlugin::emitPageChanged);
    QSignalSpy media(CoursewareMediaStatePlugin::instance(), &CoursewareMediaStatePlugin::sigMediaWindowOnLoaded);

    TestHost host;
    host.page->load(QUrl(m_allowed.baseUrl() + "/deck/index.html"));
    QVERIFY(zortest::waitUntil([&] { return host.loaded != 0; }, 20000));
    QCOMPARE(host.loaded, 1);

    QVERIFY2(zortest::waitUntil([&] { return ready.count() == 1; }, 15000), "the ready message did not arrive");
    QCOMPARE(ready.first().first().toString(), QStringLiteral("ready"));
    QVERIFY(zortest::waitUntil([&] { return loaded.count() == 1 && slides.count() == 1 && media.count() == 1; }, 15000));
    QCOMPARE(slides.first().first().toInt(), 5);
    QVERIFY2(zortest::waitUntil([&] { return height.count() >= 1; }, 15000), "no page height after the player came up");
    QVERIFY(height.first().first().toInt() > 0);

    // The toast reply found its callback in the page.
    QVERIFY(zortest::waitUntil([&] { return host.pageLog().contains("toast:"); }, 15000));
    QVERIFY2(host.pageLog().contains(R"("version":"2.0.2")"), qPrintable(host.pageLog()));

    // The teacher turns to slide 3: the event reaches the page's player,
    // which reports its new page back.
    LiveCloudCoursewarePlugin::instance()->slotCoursewareMessage(
        "pageTurning", QJsonObject{{"type", "gotoSlide"}, {"pageIndex", 3}, {"stepIndex", 0}});
    QVERIFY2(zortest::waitUntil([&] { return pageChanged.count() == 1; }, 15000), "the page turn did not come back");
    QCOMPARE(pageChanged.first().first().toInt(), 2);
    QVERIFY2(host.pageLog().contains(R"(teacher: {"pageIndex":3,"stepIndex":0,"type":"gotoSlide"})"), qPrintable(host.pageLog()));
}

void WebBridgeTest::foreignPageIsRefused()
{
    QSignalSpy ready(WebviewPlugin::instance(), &WebviewPlugin::sigWebViewReady);
    QSignalSpy loaded(LiveCloudCoursewarePlugin::instance(), &LiveCloudCoursewarePlugin::emitMainCourseLoad);

    TestHost host;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: page http://127.0.0.1:\\d+/deck/index.html .*plugin= qwebChannel.webview"));
    host.page->load(QUrl(m_foreign.baseUrl() + "/deck/index.html"));
    QVERIFY(zortest::waitUntil([&] { return host.loaded != 0; }, 20000));
    // The toast callback gets the refusal; nothing reached a plug-in.
    QVERIFY(zortest::waitUntil([&] { return host.pageLog().contains("toast:"); }, 15000));
    QCOMPARE(ready.count(), 0);
    QCOMPARE(loaded.count(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    zortest::TempHome home;
    QApplication app(argc, argv);
    registerClassroomPlugins();
    WebBridgeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bridge_webview.moc"
