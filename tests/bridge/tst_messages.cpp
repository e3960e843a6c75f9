// Request parsing, reply and event texts, contexts bound to their page, and
// the masking of secrets in logged payloads.
#include "PageRecorder.h"
#include "VkCallbackContext.h"
#include "VkJSRequest.h"
#include "VkJSResponse.h"
#include "VkJSUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

class MessagesTest : public QObject
{
    Q_OBJECT
private slots:
    void parsesRequest_data();
    void parsesRequest();
    void responseTextHasFixedKeyOrder_data();
    void responseTextHasFixedKeyOrder();
    void contextRepliesAndEventsReachItsOwnPage();
    void contextOfClosedPageDropsSilently();
    void masksSecretValuesAtAnyDepth();
};

void MessagesTest::parsesRequest_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("callbackId");
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("sdkVersion");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("complete")
        << QByteArray(R"({"callbackId":"cb_1_99","plugin":"common.toast","sdkVersion":"1.0.1","data":{"action":"x"}})")
        << "cb_1_99" << "common.toast" << "1.0.1" << QByteArray(R"({"action":"x"})");
    QTest::newRow("ready message")
        << QByteArray(R"({"data":{"status":"ready"},"plugin":"qwebChannel.webview"})")
        << "" << "qwebChannel.webview" << "" << QByteArray(R"({"status":"ready"})");
    QTest::newRow("not json") << QByteArray("{callbackId:") << "" << "" << "" << QByteArray("{}");
    QTest::newRow("empty") << QByteArray() << "" << "" << "" << QByteArray("{}");
    QTest::newRow("array root") << QByteArray(R"([{"plugin":"a"}])") << "" << "" << "" << QByteArray("{}");
    QTest::newRow("wrong member types")
        << QByteArray(R"({"callbackId":12,"plugin":{"a":1},"sdkVersion":true,"data":[1,2]})")
        << "" << "" << "" << QByteArray("{}");
    QTest::newRow("data as string")
        << QByteArray(R"({"plugin":"p","data":"{\"type\":\"x\"}"})") << "" << "p" << "" << QByteArray("{}");
}

void MessagesTest::parsesRequest()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, callbackId);
    QFETCH(QString, plugin);
    QFETCH(QString, sdkVersion);
    QFETCH(QByteArray, data);
    if (QJsonDocument::fromJson(message).isNull()) {
        QTest::ignoreMessage(QtWarningMsg, "%%%% jsonDocument null");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^===> please check the string \\d+$"));
    }
    std::unique_ptr<VkJSRequest> request(VkJSUtils::instance()->createJsRequest(message));
    QCOMPARE(request->getCallbackId(), callbackId);
    QCOMPARE(request->getPlugin(), plugin);
    QCOMPARE(request->getSdkVersion(), sdkVersion);
    QCOMPARE(QJsonDocument(request->getData()).toJson(QJsonDocument::Compact), data);
    QCOMPARE(VkJSUtils::instance()->getJsonObjectFromString(message).value("plugin").toString(), plugin);
}

void MessagesTest::responseTextHasFixedKeyOrder_data()
{
    QTest::addColumn<QString>("callbackId");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("expected");

    QTest::newRow("success, complete")
        << "cb_3_1700000000000" << true << true << QString()
        << QJsonObject{{"title", "t"}, {"message", "ojbk"}}
        << R"({"callbackId":"cb_3_1700000000000","complete":1,"data":{"message":"ojbk","title":"t"},"errorMessage":"","status":1})";
    QTest::newRow("failure, more to come")
        << "" << false << false << "not find plugin!" << QJsonObject()
        << R"({"callbackId":"","complete":0,"data":{},"errorMessage":"not find plugin!","status":0})";
    QTest::newRow("nested and unicode")
        << "e" << true << true << QString()
        << QJsonObject{{"z", QJsonArray{1, "两"}}, {"a", QJsonObject{{"y", 2}, {"b", true}}}}
        << R"({"callbackId":"e","complete":1,"data":{"a":{"b":true,"y":2},"z":[1,"两"]},"errorMessage":"","status":1})";
}

void MessagesTest::responseTextHasFixedKeyOrder()
{
    QFETCH(QString, callbackId);
    QFETCH(bool, success);
    QFETCH(bool, complete);
    QFETCH(QString, error);
    QFETCH(QJsonObject, data);
    QFETCH(QString, expected);
    std::unique_ptr<VkJSResponse> response(
        VkJSUtils::instance()->createJsResponse(callbackId, success, complete, error, data));
    QCOMPARE(response->toString(), expected);

    VkJSResponse fresh;
    QCOMPARE(fresh.toString(), QStringLiteral(R"({"callbackId":"","complete":1,"data":{},"errorMessage":"","status":1})"));
}

void MessagesTest::contextRepliesAndEventsReachItsOwnPage()
{
    PageRecorder page, other;
    VkCallbackContext context("cb_1_5", page.bridge.get());

    const QString reply = context.sendSuccess(QJsonObject{{"k", 1}});
    QCOMPARE(reply, QStringLiteral(R"({"callbackId":"cb_1_5","complete":1,"data":{"k":1},"errorMessage":"","status":1})"));
    QCOMPARE(page.last(), QStringLiteral("window.handleMessageFromNative(") + reply + ")");

    context.sendResponse(false, false, "busy", QJsonObject());
    QCOMPARE(page.last(), QStringLiteral(
        R"(window.handleMessageFromNative({"callbackId":"cb_1_5","complete":0,"data":{},"errorMessage":"busy","status":0}))"));

    // An event travels under its own name, not the context's id.
    context.sendListenEvent("liveCloudCourseware", QJsonObject{{"type", "scrollTo"}});
    QCOMPARE(page.last(), QStringLiteral(
        R"(window.handleListenEventFromNative({"callbackId":"liveCloudCourseware","complete":1,"data":{"type":"scrollTo"},"errorMessage":"","status":1}))"));

    QCOMPARE(page.scripts.size(), 3);
    QVERIFY2(other.scripts.isEmpty(), "another page received a reply that was not its own");
}

void MessagesTest::contextOfClosedPageDropsSilently()
{
    PageRecorder open;
    auto page = std::make_unique<PageRecorder>();
    VkCallbackContext context("cb_9_1", page->bridge.get());
    page.reset();
    QCOMPARE(context.bridge(), nullptr);
    // The reply is built as usual and goes nowhere: no other page gets it.
    QCOMPARE(context.sendSuccess(QJsonObject{{"k", 1}}),
             QStringLiteral(R"({"callbackId":"cb_9_1","complete":1,"data":{"k":1},"errorMessage":"","status":1})"));
    VkCallbackContext unbound("x");
    QCOMPARE(unbound.bridge(), nullptr);
    QCOMPARE(unbound.sendListenEvent("e", QJsonObject()),
             QStringLiteral(R"({"callbackId":"e","complete":1,"data":{},"errorMessage":"","status":1})"));
    QVERIFY2(open.scripts.isEmpty(), qPrintable(open.scripts.join('\n')));
}

void MessagesTest::masksSecretValuesAtAnyDepth()
{
    const QJsonObject payload{
        {"type", "windowOnLoaded"},
        {"token", "abc"},
        {"user", QJsonObject{{"name", "li"}, {"Password", "pw"}, {"appKey", "k"}}},
        {"list", QJsonArray{QJsonObject{{"accessToken", "t"}, {"page", 3}}}},
    };
    const QString masked = VkJSUtils::maskedJson(payload);
    for (const char *secret : {"\"abc\"", "\"pw\"", "\"t\"", "\"k\""})
        QVERIFY2(!masked.contains(QLatin1String(secret)), qPrintable(masked));
    QVERIFY2(masked.contains(R"("type":"windowOnLoaded")"), qPrintable(masked));
    QVERIFY2(masked.contains(R"("name":"li")"), qPrintable(masked));
    QVERIFY2(masked.contains(R"("page":3)"), qPrintable(masked));
    QVERIFY2(!masked.contains(R"("token":"abc")"), qPrintable(masked));
}

int runMessagesTest(int argc, char **argv)
{
    MessagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messages.moc"
