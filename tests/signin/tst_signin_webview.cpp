// The older web view and its page bridge in a real web engine under Xvfb:
// the load-state signals, the bridge reached from a page over the web
// channel, the paper list that is only logged, and capture permissions.

#include "Context.h"
#include "LinkPolicy.h"
#include "LogCapture.h"
#include "TestEnv.h"
#include "Wait.h"
#include "WebBridge.h"
#include "WebView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>

class TestSigninWebView : public QObject {
    Q_OBJECT
private slots:
    void loadStateSignals()
    {
        WebView view;
        QSignalSpy state(&view, &WebView::notifyLoadWebPage);
        QSignalSpy loading(&view, &WebView::notifyLoading);
        QSignalSpy ends(&view, &WebView::loadEnd);
        const QString nobody = QStringLiteral("http://127.0.0.1:%1/").arg(zortest::refusingLoopbackPort());
        auto load = [&](const QString &url, int endsSoFar) {
            view.load(QUrl(url));
            QVERIFY(zortest::waitUntil([&] { return ends.count() == endsSoFar; }, 15000));
        };
        load(nobody, 1);
        load(nobody, 2);
        view.setHtml(QStringLiteral("<p>ok</p>"));
        QVERIFY(zortest::waitUntil([&] { return ends.count() == 3; }, 15000));
        view.setHtml(QStringLiteral("<p>again</p>"));
        QVERIFY(zortest::waitUntil([&] { return ends.count() == 4; }, 15000));
        QList<bool> seen;
        for (const QList<QVariant> &args : state)
            seen << args.at(0).toBool();
        QCOMPARE(seen, (QList<bool>{false, false, true}));
        QCOMPARE(ends.at(0).at(0).toInt(), 400);
        QCOMPARE(ends.at(2).at(0).toInt(), 200);
        QVERIFY(zortest::waitUntil([&] { return loading.count() == 4; }, 3000));
    }

    void pageReachesTheBridge()
    {
        WebView view;
        QSignalSpy join(&view, &WebView::notifyJoinRoom);
        QSignalSpy evaluate(&view, &WebView::notifyLookEvaluation);
        QSignalSpy invoke(&view, &WebView::invokeQtFunction);
        const QString page = QStringLiteral(
            "<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script><script>"
            "new QWebChannel(qt.webChannelTransport, function(c) {"
            "  c.objects.bridge.joinLiveRoom(JSON.stringify({planId: 1}));"
            "  c.objects.bridge.joinBackRoom(JSON.stringify({planId: 2}));"
            "  c.objects.bridge.lookEvaluateInfo(\"e\");"
            "  c.objects.bridge.invokeMethod(\"m\", \"a\");"
            "});</script>");
        view.setHtml(page, QUrl("qrc:/"));
        QVERIFY(zortest::waitUntil([&] { return join.count() == 2 && invoke.count() == 1; }, 15000));
        QCOMPARE(join.at(0).at(1).toBool(), false);
        QCOMPARE(join.at(1).at(1).toBool(), true);
        QCOMPARE(join.at(1).at(0).toString(), QStringLiteral("{\"planId\":2}"));
        QCOMPARE(evaluate.count(), 1);
        QCOMPARE(invoke.at(0), (QList<QVariant>{"m", "a"}));
    }

    void checkPapersOnlyLogs()
    {
        zortest::LogCapture log;
        WebBridge bridge;
        QSignalSpy papers(&bridge, &WebBridge::notifyLookPapers);
        QSignalSpy mark(&bridge, &WebBridge::notifyMarkPaper);
        QSignalSpy courseware(&bridge, &WebBridge::notifyCheckCourseware);
        QSignalSpy join(&bridge, &WebBridge::notifyJoinRoom);
        const QJsonArray papersList{QJsonObject{{"resource_url", "https:" "//a.example/1.pdf"}},
                                    QJsonObject{{"resource_url", "https:" "//a.example/2.pdf?token=sec-7"}}};
        bridge.CheckPapers(QString::fromUtf8(QJsonDocument(papersList).toJson()));
        QCOMPARE(papers.count() + mark.count() + courseware.count() + join.count(), 0);
        QStringList urls;
        for (const QString &line : zortest::LogCapture::lines())
            if (line.startsWith("resource_url...."))
                urls << line;
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls.at(0).contains("1.pdf"));
        QVERIFY(!zortest::LogCapture::lines().join('\n').contains("sec-7"));
        zortest::LogCapture::clear();
        bridge.CheckPapers("not json");
        QVERIFY(zortest::LogCapture::lines().join('\n').contains("parse json error"));
        bridge.checkResportWeb();
        QCOMPARE(papers.count(), 1);
    }

    void futureListOpensOnlyConfiguredLinks()
    {
        QList<QUrl> opened;
        LinkPolicy::setOpener([&](const QUrl &u) {
            opened << u;
            return true;
        });
        Context::instance()->data()->host = QStringLiteral("https://svc.example/");
        WebView view;
        emit view.bridge()->notifyFutureList("https://svc.example/list");
        view.bridge()->courseWarePage("https://elsewhere.example/list");
        view.bridge()->courseWarePage("file:///etc/hosts");
        QCOMPARE(opened, (QList<QUrl>{QUrl("https://svc.example/list")}));
    }
};

int main(int argc, char **argv)
{
    zortest::TempHome home;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSigninWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signin_webview.moc"
