// The class chat against a real ngircd: a teacher client and a second
// student client in the lesson's room, the development service's history bot
// serving the pages, and the classroom's own session showing it all.
#include "ChatAreaManager.h"
#include "ChatPeers.h"
#include "ChatRoomBoxWidget.h"
#include "ChatRoomWidget.h"
#include "IrcRoomInfo.h"
#include "IrcTestPeers.h"
#include "LogCapture.h"
#include "MessagingHooks.h"
#include "NgircdFixture.h"
#include "TeacherIRCManager.h"
#include "TestEnv.h"
#include "TestLessonRecord.h"
#include "Wait.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBlock>
#include <QtTest>

using namespace zor::irc;

namespace {
const QString kRoom = QStringLiteral("#c_1001");
const QString kPassword = QStringLiteral("pw-chat-15");
const QString kTeacher = QStringLiteral("t_5_1001_77");
const QString kOther = QStringLiteral("s_5_1001_9999_1");

QStringList g_toasts;
std::unique_ptr<zortest::LogCapture> g_log;

QString chatBody(const QString &msg, const QString &name)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "130"}, {"msg", msg}, {"name", name}})
                                 .toJson(QJsonDocument::Compact));
}

HistoryMsg item(const QString &content, qint64 time)
{
    HistoryMsg m;
    m.nick = kTeacher;
    m.channel = kRoom;
    m.content = content;
    m.time = time;
    return m;
}
}  // namespace

class TestChatIrc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void firstHistoryPageAtConnect();
    void scrollToTopAsksForTheOlderPage();
    void otherMemberMessageIsALeftBubble();
    void ownSendAddsARightBubble();
    void markupArrivesAsText();
    void brokenOrForeignHistoryBatches();
    void sendWithServerGoneKeepsTheText();

private:
    ChatRoomWidget *room() const { return ChatAreaManager::instance()->chatArea()->room(); }
    // Texts of the list's bubbles from the top, history and live alike.
    QStringList listTexts() const
    {
        QStringList out;
        QLayout *l = room()->contents()->layout();
        for (int i = 0; i < l->count(); ++i)
            if (auto *b = qobject_cast<ChatRoomBoxWidget *>(l->itemAt(i)->widget()))
                out << b->browser()->toPlainText();
        return out;
    }
    ChatRoomBoxWidget *lastShown() const
    {
        const auto shown = room()->shownBubbles();
        return shown.isEmpty() ? nullptr : shown.last();
    }
    bool lastShownIs(const QString &text) const
    {
        return lastShown() && lastShown()->browser()->toPlainText() == text;
    }

    std::unique_ptr<zortest::TempHome> m_home;
    zortest::NgircdFixture m_server;
    zor::dev::HistoryBot m_bot;
    IrcConnection m_teacher;
    IrcConnection m_other;
    std::unique_ptr<QSignalSpy> m_teacherGot;
    QWidget m_window;
    QStackedWidget *m_stack = nullptr;
};

void TestChatIrc::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    g_log = std::make_unique<zortest::LogCapture>();
    m_server.setPassword(kPassword);
    QVERIFY(m_server.start());
    writeIrcSettings(m_server.port());

    MessagingHooks &h = MessagingHooks::instance();
    h.lessonRecord = [] { return testLessonRecord(kPassword, kRoom); };
    h.installedVersion = [] { return QStringLiteral("1.0.0.0"); };
    h.showToast = [](const QString &text, int, int) { g_toasts << text; };
    h.trackKeyEvent = [](const QString &, const QString &, const QString &) {};

    zor::dev::ChatLogin bot;
    bot.port = m_server.port();
    bot.password = kPassword;
    bot.nick = "zor_history";
    bot.rooms = QStringList{kRoom};
    m_bot.start(bot);
    QVERIFY(zortest::waitUntil([&] { return m_bot.isUp(); }));
    m_teacherGot = std::make_unique<QSignalSpy>(&m_teacher, &IrcConnection::bodyReceived);
    m_teacher.open(testPeerOptions(m_server.port(), kTeacher, kPassword, kRoom));
    m_other.open(testPeerOptions(m_server.port(), kOther, kPassword, kRoom));
    QVERIFY(zortest::waitUntil([&] { return m_teacher.isUp() && m_other.isUp(); }));
    QVERIFY(zortest::waitUntil(
        [&] { return m_bot.seesMember(kRoom, kTeacher) && m_bot.seesMember(kRoom, kOther); }, 10000));

    // Chat before the student comes: the bot keeps it for the first pages.
    for (int i = 1; i <= 25; ++i) {
        QCOMPARE(m_teacher.sendBody("PRIVMSG", kRoom, chatBody(QString("m%1").arg(i), "Ms Lin").toUtf8()),
                 int(IrcConnection::Sent));
        QTest::qWait(4);
    }
    QCOMPARE(m_teacher.sendBody("TOPIC", kRoom, R"({"doodlingStatus":0})"), int(IrcConnection::Sent));
    // The student's first page is asked for at once: the bot must hold it all.
    QVERIFY(zortest::waitUntil([&] { return m_bot.keptCount(kRoom) == 25 && m_bot.hasTopic(kRoom); }, 10000));

    m_window.resize(320, 640);
    m_stack = new QStackedWidget(&m_window);
    m_stack->setGeometry(0, 0, 320, 640);
    auto *chatArea = new QWidget;
    m_stack->addWidget(chatArea);
    m_stack->addWidget(new QWidget);
    ChatAreaManager::instance()->create(chatArea, m_stack);
    m_window.show();
}

void TestChatIrc::cleanupTestCase()
{
    TeacherIRCManager::instance()->disconnectServer();
    m_teacher.close();
    m_other.close();
    m_bot.stop();
    m_server.stop();
}

void TestChatIrc::firstHistoryPageAtConnect()
{
    QSignalSpy ready(TeacherIRCManager::instance(), &TeacherIRCManager::ircConnectedSuccess);
    QSignalSpy pages(TeacherIRCManager::instance(), &IrcHandler::historyMsg);
    TeacherIRCManager::instance()->connectIrcServer();
    QVERIFY(zortest::waitUntil([&] { return !ready.isEmpty(); }, 8000));
    QVERIFY(zortest::waitUntil([&] { return !pages.isEmpty(); }));

    // Cursor 0: the newest page, newest first, shown oldest at the top. The
    // page's newest item is the session's own version notice, which is not
    // chat and shows nothing.
    QStringList expected;
    for (int i = 7; i <= 25; ++i)
        expected << QString("m%1").arg(i);
    QCOMPARE(listTexts(), expected);
    const auto page = pages.first().first().value<QList<HistoryMsg>>();
    QCOMPARE(ChatAreaManager::instance()->historyCursor(), page.last().time);
    QVERIFY(room()->shownBubbles().isEmpty());
}

void TestChatIrc::scrollToTopAsksForTheOlderPage()
{
    QSignalSpy pages(TeacherIRCManager::instance(), &IrcHandler::historyMsg);
    emit room()->scrollValueChanged(0);
    QVERIFY(zortest::waitUntil([&] { return !pages.isEmpty(); }));
    QCOMPARE(listTexts().mid(0, 7), (QStringList{"m1", "m2", "m3", "m4", "m5", "m6", "m7"}));
    QCOMPARE(listTexts().size(), 25);

    // The oldest page's cursor asks once more and gets an empty page, which
    // changes nothing; the same cursor again is refused before the session.
    const qint64 cursor = ChatAreaManager::instance()->historyCursor();
    emit room()->scrollValueChanged(0);
    QVERIFY(zortest::waitUntil([&] { return pages.size() == 2; }));
    QVERIFY(pages.last().first().value<QList<HistoryMsg>>().isEmpty());
    QCOMPARE(ChatAreaManager::instance()->historyCursor(), cursor);
    zortest::LogCapture::clear();
    QVERIFY(!ChatAreaManager::instance()->reqHistoryMsg(cursor));
    emit room()->scrollValueChanged(0);
    QCOMPARE(zortest::LogCapture::lines().filter("history msg has req ------>").size(), 2);
    QTest::qWait(300);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(listTexts().size(), 25);
}

void TestChatIrc::otherMemberMessageIsALeftBubble()
{
    QCOMPARE(m_other.sendBody("PRIVMSG", kRoom, chatBody("hello from B", "Bob").toUtf8()), int(IrcConnection::Sent));
    QVERIFY(zortest::waitUntil([&] { return lastShownIs("hello from B"); }));
    ChatRoomBoxWidget *b = lastShown();
    QVERIFY(!b->isSelf());
    QCOMPARE(b->nameLabel()->text(), QString("Bob"));
    QCOMPARE(b->property("nick").toString(), kOther);
    QVERIFY(b->findChild<QWidget *>("othermsgSpaceWidget")->isVisible());
}

void TestChatIrc::ownSendAddsARightBubble()
{
    m_teacherGot->clear();
    ChatTextEdit *input = room()->input();
    input->setFocus();
    input->setPlainText(" mine [e]em_2[e] ");
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(input->toPlainText().isEmpty());
    QVERIFY(zortest::waitUntil([&] { return lastShown() && lastShown()->isSelf(); }));
    QCOMPARE(lastShown()->nameLabel()->text(), QString("Lily"));
    QVERIFY(lastShown()->findChild<QWidget *>("memsgSpaceWidget")->isVisible());

    // The teacher gets the text untrimmed, in compact form with sorted keys.
    QVERIFY(zortest::waitUntil([&] {
        for (const auto &args : *m_teacherGot)
            if (args.at(3).toByteArray() == R"({"msg":" mine [e]em_2[e] ","name":"Lily","type":"130"})")
                return true;
        return false;
    }));
}

void TestChatIrc::markupArrivesAsText()
{
    const QString hostile = "<b>x</b><img src=file:///etc/passwd>";
    QCOMPARE(m_teacher.sendBody("PRIVMSG", kRoom, chatBody(hostile, "<i>T</i>").toUtf8()), int(IrcConnection::Sent));
    QVERIFY(zortest::waitUntil([&] { return lastShownIs(hostile); }));
    QCOMPARE(lastShown()->nameLabel()->text(), QString("<i>T</i>"));
    QTextDocument *doc = lastShown()->browser()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().isImageFormat());
}

void TestChatIrc::brokenOrForeignHistoryBatches()
{
    ChatAreaManager *chat = ChatAreaManager::instance();
    const qint64 before = chat->historyCursor();
    const int shown = listTexts().size();

    // The second item is not JSON: the first shows, the rest is dropped and
    // the cursor stays, so the next scroll to the top is refused.
    emit TeacherIRCManager::instance()->historyMsg(
        {item(chatBody("first", "T"), 500), item("not json", 400), item(chatBody("third", "T"), 300)});
    QCOMPARE(listTexts().size(), shown + 1);
    QCOMPARE(listTexts().first(), QString("first"));
    QCOMPARE(chat->historyCursor(), before);
    zortest::LogCapture::clear();
    emit room()->scrollValueChanged(0);
    QCOMPARE(zortest::LogCapture::lines().filter("history msg has req ------>").size(), 1);

    // Items of other types show nothing and still move the cursor.
    emit TeacherIRCManager::instance()->historyMsg(
        {item(R"({"type":"100","status":1})", 200), item(R"({"type":"201"})", 100)});
    QCOMPARE(listTexts().size(), shown + 1);
    QCOMPARE(chat->historyCursor(), qint64(100));
    // An empty batch changes nothing.
    emit TeacherIRCManager::instance()->historyMsg({});
    QCOMPARE(chat->historyCursor(), qint64(100));
}

void TestChatIrc::sendWithServerGoneKeepsTheText()
{
    m_server.stop();
    QVERIFY(zortest::waitUntil([] { return !TeacherIRCManager::instance()->isConnected(); }));
    g_toasts.clear();
    const int bubbles = room()->shownBubbles().size();
    ChatTextEdit *input = room()->input();
    input->setPlainText("after the stop");
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(input->toPlainText(), QString("after the stop"));
    QVERIFY(!g_toasts.isEmpty());
    QTest::qWait(200);
    QCOMPARE(room()->shownBubbles().size(), bubbles);
    QVERIFY(!lastShownIs("after the stop"));
}

QTEST_MAIN(TestChatIrc)
#include "tst_chatirc.moc"
