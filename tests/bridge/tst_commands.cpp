// One-shot page commands: lookup by name, their signals, their replies and
// their self-deletion.
#include "HybirdPluginManager.h"
#include "VkPluginCommands.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtTest>

class CommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commandsRunReplyAndGo_data();
    void commandsRunReplyAndGo();
    void unknownNameGivesNoCommand();
};

void CommandsTest::initTestCase()
{
    HybirdPluginManager::instance()->registerPlugins();
}

void CommandsTest::commandsRunReplyAndGo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<int>("closeCount");
    QTest::addColumn<int>("openCount");
    QTest::addColumn<QString>("replyData");  // "-" for no reply

    QTest::newRow("close window") << "common.closeWindow" << QJsonObject{{"callbackId", "cb_1_1"}} << 1 << 0 << "";
    QTest::newRow("close hybrid is close window") << "common.closeHybird" << QJsonObject{{"callbackId", "cb_1_2"}} << 1 << 0 << "";
    QTest::newRow("no callback, no reply") << "common.closeWindow" << QJsonObject() << 1 << 0 << "-";
    QTest::newRow("version") << "common.getVersion" << QJsonObject{{"callbackId", "cb_2_1"}} << 0 << 0
                             << R"({"data":"1.6.7.0"})";
    QTest::newRow("open courseware")
        << "common.openCourseWare"
        << QJsonObject{{"callbackId", "cb_3_1"},
                       {"data", QJsonObject{{"id", 7}, {"courseware_id", "cw9"}, {"type", 2}, {"url", "https://c/x"}, {"name", "n"}}}}
        << 0 << 1 << "";
}

void CommandsTest::commandsRunReplyAndGo()
{
    QFETCH(QString, name);
    QFETCH(QJsonObject, message);
    QFETCH(int, closeCount);
    QFETCH(int, openCount);
    QFETCH(QString, replyData);
    HybirdPluginManager *registry = HybirdPluginManager::instance();
    QSignalSpy close(registry, &HybirdPluginManager::vk_sig_closeWindow);
    QSignalSpy open(registry, &HybirdPluginManager::vk_sig_openCourseWare);
    QSignalSpy reply(registry, &HybirdPluginManager::vk_sig_sendToWeb);

    QPointer<VkPluginBase> command = registry->getPlugin(name);
    QVERIFY(command);
    QCOMPARE(command->parent(), nullptr);
    command->exec(message);

    QCOMPARE(close.count(), closeCount);
    QCOMPARE(open.count(), openCount);
    if (replyData == "-") {
        QCOMPARE(reply.count(), 0);
    } else {
        QCOMPARE(reply.count(), 1);
        const QList<QVariant> args = reply.first();
        QCOMPARE(args.at(0).toString(), replyData);
        QCOMPARE(args.at(1).toString(), QString());
        QCOMPARE(args.at(2).toBool(), true);
        QCOMPARE(args.at(3).toString(), message.value("callbackId").toString());
        QCOMPARE(args.at(4).toInt(), 1);
    }
    if (openCount) {
        const auto info = open.first().first().value<TeaCloudCourseInfo>();
        QCOMPARE(info.id, 7);
        QCOMPARE(info.courseware_id, QStringLiteral("cw9"));
        QCOMPARE(info.type, 2);
        QCOMPARE(info.url, QStringLiteral("https://c/x"));
        QCOMPARE(info.name, QStringLiteral("n"));
    }
    QVERIFY(command);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!command, "a command deletes itself after it has run");
}

void CommandsTest::unknownNameGivesNoCommand()
{
    HybirdPluginManager *registry = HybirdPluginManager::instance();
    QCOMPARE(registry->getPlugin("common.enterRoom"), nullptr);
    QCOMPARE(registry->getPlugin("courseware.teachingCourseware"), nullptr);

    // An id given as text reads as 0.
    QSignalSpy open(registry, &HybirdPluginManager::vk_sig_openCourseWare);
    registry->getPlugin("common.openCourseWare")->exec(QJsonObject{{"data", QJsonObject{{"id", "12"}}}});
    QCOMPARE(open.first().first().value<TeaCloudCourseInfo>().id, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int runCommandsTest(int argc, char **argv)
{
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commands.moc"
