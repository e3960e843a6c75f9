// The class chat's widgets and controller offscreen: bubbles (faces, time
// lines, names, box widths, text shown as text), the paced message list, the
// input field, the unread count and the interaction tab bar.
#include "ChatAreaManager.h"
#include "ChatRoomBoxWidget.h"
#include "ChatRoomWidget.h"
#include "InteractButtonManager.h"
#include "IrcRoomInfo.h"
#include "MessagingHooks.h"
#include "LogCapture.h"
#include "PixmapButton.h"
#include "TestEnv.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextFragment>
#include <QtTest>

namespace {

QStringList g_toasts;
std::unique_ptr<zortest::LogCapture> g_log;

QString bubbleText(ChatRoomBoxWidget *b)
{
    return b->browser()->toPlainText();
}

int imageCount(QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++n;
    return n;
}

void hover(ChatScrollArea *area, bool inside)
{
    QEvent e(inside ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(area, &e);
}

}  // namespace

class TestChatWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void faceCodes_data();
    void faceCodes();
    void bubbleShowsFacePictureAndOnlyFacesLoad();
    void browserNeverReadsAFile();
    void messageAndNameShowAsText();
    void timeLineOnSideChange();
    void historyFirstSetsTheSide();
    void longNameElidedAndBoxWidths();

    void hoverHoldsMessagesAndLeaveShowsLast200();
    void liveBubblesReusedAfterTheHundredth();
    void inputKeepsAtMost200Characters();
    void returnSendsKeypadEnterBreaksLine();
    void blankOrFailedSendKeepsTheText();
    void inputRowHeights();

    void badgeTexts_data();
    void badgeTexts();
    void unreadCountFollowsTheChatPage();
    void brokenLiveNoticesAddNothing_data();
    void brokenLiveNoticesAddNothing();
    void moduleButtonsLayOutByPriority();

private:
    std::unique_ptr<zortest::TempHome> m_home;
    QWidget m_window;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_bar = nullptr;
};

void TestChatWidgets::initTestCase()
{
    m_home = std::make_unique<zortest::TempHome>();
    g_log = std::make_unique<zortest::LogCapture>();
    MessagingHooks::instance().showToast = [](const QString &text, int, int) { g_toasts << text; };
    IrcRoomInfo::instance()->name2 = QStringLiteral("Lily");

    // The main window's right column: the tab bar and the page stack that
    // already holds the chat and note areas.
    m_window.resize(320, 640);
    m_bar = new QWidget(&m_window);
    m_bar->setGeometry(0, 0, 320, 36);
    m_stack = new QStackedWidget(&m_window);
    m_stack->setGeometry(0, 36, 320, 600);
    auto *chatArea = new QWidget;
    m_stack->addWidget(chatArea);
    m_stack->addWidget(new QWidget);
    InteractButtonManager::instance()->create(QJsonObject(), m_bar);
    ChatAreaManager::instance()->create(chatArea, m_stack);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    QCOMPARE(m_stack->indexOf(ChatAreaManager::instance()->chatArea()), 2);
    QCOMPARE(m_stack->currentIndex(), 2);
}

void TestChatWidgets::faceCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString img = QStringLiteral("<img src=\":/faces/em_%1.png\"></img>");
    QTest::newRow("one in text") << "hi [e]em_3[e] there" << "hi " + img.arg(3) + " there";
    QTest::newRow("ten") << "[e]em_10[e]" << img.arg(10);
    QTest::newRow("nineteen") << "a[e]em_19[e]" << "a" + img.arg(19);
    QTest::newRow("twenty stays") << "[e]em_20[e]" << "[e]em_20[e]";
    QTest::newRow("zero stays") << "[e]em_0[e]" << "[e]em_0[e]";
    QTest::newRow("no digits stay") << "[e]em_[e]" << "[e]em_[e]";
    QTest::newRow("twice") << "[e]em_1[e]x[e]em_1[e]" << img.arg(1) + "x" + img.arg(1);
    QTest::newRow("upper case is text") << "[E]em_1[E]" << "[E]em_1[E]";
}

void TestChatWidgets::faceCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ChatRoomBoxWidget::replaceFaces(text), expected);
}

void TestChatWidgets::bubbleShowsFacePictureAndOnlyFacesLoad()
{
    ChatRoomBoxWidget b;
    b.setMsg("T", "hi [e]em_3[e] there [e]em_20[e]", false, 0);
    QCOMPARE(bubbleText(&b), QString("hi %1 there [e]em_20[e]").arg(QChar(QChar::ObjectReplacementCharacter)));
    QCOMPARE(imageCount(b.browser()->document()), 1);

    const QVariant face = b.browser()->loadResource(QTextDocument::ImageResource, QUrl("qrc:/faces/em_3.png"));
    QCOMPARE(face.value<QImage>().size(), QSize(24, 24));
    QCOMPARE(face.value<QImage>().convertToFormat(QImage::Format_ARGB32),
             QImage(":/faces/em_3.png").convertToFormat(QImage::Format_ARGB32));
    for (const char *other : {"file:///etc/passwd", "qrc:/chat/send.png", "qrc:/faces/../chat/send.png",
                              "http://127.0.0.1/x.png", "/etc/passwd", "qrc:/faces/em_99.png"}) {
        const QImage v = b.browser()->loadResource(QTextDocument::ImageResource, QUrl(other)).value<QImage>();
        QVERIFY2(v.size() == QSize(1, 1) && qAlpha(v.pixel(0, 0)) == 0, other);
    }
}

void TestChatWidgets::browserNeverReadsAFile()
{
    // Even markup that reached the browser some other way loads no file: a
    // null answer would make the document read it from disk.
    QTemporaryDir dir;
    const QString png = dir.filePath("secret.png");
    QImage(8, 8, QImage::Format_ARGB32).save(png);
    ChatTextBrowser browser;
    browser.resize(200, 100);
    const QUrl url = QUrl::fromLocalFile(png);
    browser.setHtml(QString("<img src=\"%1\"><img src=\"%2\">").arg(url.toString(), png));
    browser.grab();
    for (const QUrl &u : {url, QUrl(png)})
        QCOMPARE(browser.document()->resource(QTextDocument::ImageResource, u).value<QImage>().size(), QSize(1, 1));
}

void TestChatWidgets::messageAndNameShowAsText()
{
    ChatRoomBoxWidget b;
    const QString msg = QStringLiteral("<b>x</b><img src=file:///etc/passwd>  two  spaces");
    b.setMsg("<i>name</i>", msg, false, 0);
    QCOMPARE(bubbleText(&b), msg);
    QCOMPARE(imageCount(b.browser()->document()), 0);  // nothing to fetch
    QCOMPARE(b.nameLabel()->text(), QString("<i>name</i>"));
    QCOMPARE(b.nameLabel()->textFormat(), Qt::PlainText);

    // Line breaks stay line breaks.
    b.setMsg("n", "a\nb", false, 0);
    QCOMPARE(bubbleText(&b), QString("a\nb"));
}

void TestChatWidgets::timeLineOnSideChange()
{
    ChatRoomBoxWidget::resetTimeLine();
    const QList<bool> sides{false, false, true, true, false};
    QList<bool> shown;
    QList<std::shared_ptr<ChatRoomBoxWidget>> bubbles;
    for (bool own : sides) {
        auto b = std::make_shared<ChatRoomBoxWidget>();
        b->setMsg("n", "m", own, 0);
        shown << b->timeLabel()->isVisibleTo(b.get());
        bubbles << b;
    }
    QCOMPARE(shown, (QList<bool>{false, false, true, false, true}));
    // The time line adds its height to the bubble.
    QCOMPARE(bubbles[2]->height(), bubbles[1]->height() + bubbles[2]->timeLabel()->height());
    QVERIFY(bubbles[1]->messageBox()->isVisibleTo(bubbles[1].get()));
}

void TestChatWidgets::historyFirstSetsTheSide()
{
    ChatRoomBoxWidget::resetTimeLine();
    ChatRoomBoxWidget history, live;
    history.setHistoryItemMsg("n", "old", true, 1700000000000);
    QVERIFY(!history.timeLabel()->isVisibleTo(&history));
    live.setMsg("n", "new", true, 0);
    QVERIFY(!live.timeLabel()->isVisibleTo(&live));
}

void TestChatWidgets::longNameElidedAndBoxWidths()
{
    ChatRoomBoxWidget b;
    const QString wide(30, QChar(0x6C49));
    b.setMsg(wide, "ab", true, 0);
    const QString shown = b.nameLabel()->text();
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(b.nameLabel()->font()).horizontalAdvance(shown) <= 107);

    QFont f;
    f.setPixelSize(12);
    QCOMPARE(b.messageBox()->width(), QFontMetrics(f).horizontalAdvance("ab") + 25);
    b.setMsg("n", QString(300, 'w'), true, 0);
    QCOMPARE(b.messageBox()->width(), 274);
    QCOMPARE(b.width(), 310);
    // Own messages sit right, others left.
    QVERIFY(b.findChild<QWidget *>("memsgSpaceWidget")->isVisibleTo(&b));
    QVERIFY(!b.findChild<QWidget *>("othermsgSpaceWidget")->isVisibleTo(&b));
}

void TestChatWidgets::hoverHoldsMessagesAndLeaveShowsLast200()
{
    ChatRoomWidget room;
    room.resize(320, 400);
    room.show();
    QVERIFY(QTest::qWaitForWindowExposed(&room));
    for (int i = 0; i < 30; ++i)
        room.addMessage("t_1", "T", QString("fill%1").arg(i), false);
    QTRY_COMPARE_WITH_TIMEOUT(room.pendingCount(), 0, 30000);
    QVERIFY(room.contents()->height() >= room.height());

    hover(room.scrollArea(), true);
    for (int i = 0; i < 250; ++i)
        room.addMessage("t_1", "T", QString("m%1").arg(i), false);
    QCOMPARE(room.pendingCount(), 200);
    QTest::qWait(50);
    QCOMPARE(room.pendingCount(), 200);
    QVERIFY(room.scrollArea()->hintButton()->isVisible());
    QCOMPARE(bubbleText(room.shownBubbles().last()), QString("fill29"));

    hover(room.scrollArea(), false);
    QTRY_COMPARE_WITH_TIMEOUT(room.pendingCount(), 0, 30000);
    QCOMPARE(room.shownBubbles().size(), 100);
    QCOMPARE(bubbleText(room.shownBubbles().first()), QString("m150"));
    QCOMPARE(bubbleText(room.shownBubbles().last()), QString("m249"));
    QVERIFY(!room.scrollArea()->hintButton()->isVisible());

    // A click on the hint starts the same catch-up.
    hover(room.scrollArea(), true);
    room.addMessage("t_1", "T", "late", false);
    QVERIFY(room.scrollArea()->hintButton()->isVisible());
    QTest::qWait(20);
    QCOMPARE(room.pendingCount(), 1);
    room.scrollArea()->hintButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(bubbleText(room.shownBubbles().last()), QString("late"), 30000);
    QVERIFY(!room.scrollArea()->hintButton()->isVisible());
}

void TestChatWidgets::liveBubblesReusedAfterTheHundredth()
{
    ChatRoomWidget room;
    room.resize(320, 400);
    room.show();
    room.addHistoryMessage("t_1", "T", "history", 1700000000000, false);
    QSet<ChatRoomBoxWidget *> seen;
    for (int i = 0; i < 150; ++i)
        room.addMessage("s_1", "S", QString("m%1").arg(i), false);
    QTRY_COMPARE_WITH_TIMEOUT(room.pendingCount(), 0, 30000);
    QCOMPARE(room.shownBubbles().size(), 100);
    QCOMPARE(bubbleText(room.shownBubbles().first()), QString("m50"));
    // 100 live bubbles and the history bubble: none created after the hundredth.
    QCOMPARE(room.findChildren<ChatRoomBoxWidget *>().size(), 101);
    QCOMPARE(room.shownBubbles().last()->property("nick").toString(), QString("s_1"));
    auto *layout = room.contents()->layout();
    QCOMPARE(bubbleText(qobject_cast<ChatRoomBoxWidget *>(layout->itemAt(0)->widget())), QString("history"));
}

void TestChatWidgets::inputKeepsAtMost200Characters()
{
    ChatTextEdit edit;
    edit.resize(250, 30);
    edit.setPlainText(QString(199, 'a'));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, "bcd");
    QCOMPARE(edit.toPlainText(), QString(199, 'a') + "b");

    edit.setPlainText(QString(180, 'a'));
    QTextCursor c = edit.textCursor();
    c.setPosition(90);
    edit.setTextCursor(c);
    edit.insertPlainText(QString(50, 'p'));
    QCOMPARE(edit.toPlainText(), QString(90, 'a') + QString(20, 'p') + QString(90, 'a'));
    QCOMPARE(edit.textCursor().position(), 110);
}

void TestChatWidgets::returnSendsKeypadEnterBreaksLine()
{
    ChatTextEdit edit;
    QSignalSpy enter(&edit, &ChatTextEdit::enterPressed);
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(enter.count(), 2);
    QCOMPARE(edit.toPlainText(), QString("ab"));
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(enter.count(), 2);
    QCOMPARE(edit.toPlainText(), QString("ab\n"));
}

void TestChatWidgets::blankOrFailedSendKeepsTheText()
{
    // No session here: every send fails as it does with the server gone.
    ChatRoomWidget room;
    room.resize(320, 400);
    room.show();
    zortest::LogCapture::clear();
    room.input()->setPlainText("   ");
    QTest::keyClick(room.input(), Qt::Key_Return);
    QCOMPARE(room.input()->toPlainText(), QString("   "));
    QVERIFY(zortest::LogCapture::lines().filter("sendNoticeToAllChannels").isEmpty());  // nothing was sent

    room.input()->setPlainText(" hello ");
    room.sendButton()->click();
    QCOMPARE(room.input()->toPlainText(), QString(" hello "));
    QVERIFY(!zortest::LogCapture::lines().filter("sendNoticeToAllChannels").isEmpty());
    QTest::qWait(20);
    QCOMPARE(room.pendingCount(), 0);
    QVERIFY(room.shownBubbles().isEmpty());
}

void TestChatWidgets::inputRowHeights()
{
    ChatAreaWidget area;
    area.resize(320, 600);
    area.show();
    ChatRoomWidget *room = area.room();
    ChatTextEdit *edit = room->input();
    QCOMPARE(room->bottomWidget()->height(), 45);
    QCOMPARE(area.inputAreaHeight(), 56);

    edit->setPlainText("one\ntwo\nthree");
    const int doc = qRound(edit->document()->size().height());
    emit edit->rowsChanged(3);
    QCOMPARE(room->bottomWidget()->height(), doc + 20);
    QCOMPARE(room->inputWidget()->height(), doc + 20);
    QCOMPARE(edit->height(), doc);
    QCOMPARE(area.inputAreaHeight(), 56 + doc + 20 - 45);

    emit edit->rowsChanged(6);
    QCOMPARE(room->bottomWidget()->height(), 113);
    QCOMPARE(edit->height(), 93);
    QCOMPARE(area.inputAreaHeight(), 56 + 113 - 45);

    emit edit->rowsChanged(1);
    QCOMPARE(room->bottomWidget()->height(), 45);
    QCOMPARE(edit->height(), 25);
    QCOMPARE(area.inputAreaHeight(), 56);

    // The field reports its rows from the laid-out lines.
    QSignalSpy rows(edit, &ChatTextEdit::rowsChanged);
    edit->setPlainText(QString(120, 'w'));
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.last().first().toInt() >= 2);
}

void TestChatWidgets::badgeTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("5") << 5 << "5";
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("250") << 250 << "99+";
}

void TestChatWidgets::badgeTexts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    InteractButtonManager *m = InteractButtonManager::instance();
    m->offlineMsgCount(count);
    QCOMPARE(m->badge()->text(), text);
    QVERIFY(m->badge()->isVisible());
}

void TestChatWidgets::unreadCountFollowsTheChatPage()
{
    ChatAreaManager *chat = ChatAreaManager::instance();
    InteractButtonManager *tabs = InteractButtonManager::instance();
    QSignalSpy counts(chat, &ChatAreaManager::msgCountSig);
    QSignalSpy toChat(tabs, &InteractButtonManager::switchChatArea);
    const QString body = R"({"msg":"hi","name":"Ms Lin","type":"130"})";

    m_stack->setCurrentIndex(1);  // the notes
    for (int i = 0; i < 150; ++i)
        chat->ircNotifyMsg("t_5_1_2", body, "#c_1");
    QList<int> got;
    for (const auto &args : counts)
        got << args.first().toInt();
    QList<int> expected;
    for (int i = 1; i <= 150; ++i)
        expected << qMin(i, 100);
    QCOMPARE(got, expected);
    QCOMPARE(tabs->badge()->text(), QString("99+"));

    // The chat tab shows the chat page and resets the count without a report.
    counts.clear();
    QTest::mouseClick(tabs->chatButton(), Qt::LeftButton);
    QCOMPARE(toChat.count(), 1);
    QCOMPARE(m_stack->currentIndex(), 2);
    QVERIFY(tabs->chatButton()->isChecked());
    QVERIFY(!tabs->badge()->isVisible());
    QCOMPARE(chat->unreadCount(), 0);
    QCOMPARE(counts.count(), 0);

    // A message while the chat page shows: count 0, nothing emitted.
    chat->ircNotifyMsg("t_5_1_2", body, "#c_1");
    QCOMPARE(counts.count(), 0);
    QCOMPARE(chat->unreadCount(), 0);

    m_stack->setCurrentIndex(1);
    chat->ircNotifyMsg("t_5_1_2", body, "#c_1");
    QCOMPARE(counts.count(), 1);
    QCOMPARE(counts.last().first().toInt(), 1);
    QVERIFY(tabs->badge()->isVisible());
    QCOMPARE(tabs->badge()->text(), QString("1"));
}

void TestChatWidgets::brokenLiveNoticesAddNothing_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("not JSON") << "hello";
    QTest::newRow("empty object") << "{}";
    QTest::newRow("array") << R"(["130"])";
}

void TestChatWidgets::brokenLiveNoticesAddNothing()
{
    QFETCH(QString, content);
    ChatAreaManager *chat = ChatAreaManager::instance();
    ChatRoomWidget *room = chat->chatArea()->room();
    QTRY_COMPARE_WITH_TIMEOUT(room->pendingCount(), 0, 30000);
    m_stack->setCurrentIndex(1);
    const int unread = chat->unreadCount();
    const auto before = room->shownBubbles();
    QSignalSpy counts(chat, &ChatAreaManager::msgCountSig);
    chat->ircNotifyMsg("t_5_1_2", content, "#c_1");
    QTest::qWait(20);
    QCOMPARE(room->pendingCount(), 0);
    QCOMPARE(room->shownBubbles(), before);
    QCOMPARE(chat->unreadCount(), unread);
    QCOMPARE(counts.count(), 0);
}

void TestChatWidgets::moduleButtonsLayOutByPriority()
{
    InteractButtonManager *m = InteractButtonManager::instance();
    QList<QPushButton *> b;
    for (int i = 0; i < 8; ++i) {
        b << new QPushButton(QString::number(i));
        b.last()->setFixedSize(30, 30);
    }
    auto centreX = [&](QPushButton *btn) { return btn->x() + btn->width() / 2; };

    m->addButton(b[0], 5);
    m->addButton(b[1], 1);
    m->addButton(b[2], 5);
    QCOMPARE(centreX(b[1]), 80);
    QCOMPARE(centreX(b[0]), 160);
    QCOMPARE(centreX(b[2]), 240);
    QCOMPARE(b[1]->parentWidget(), m_bar);
    QCOMPARE(b[1]->y() + 15, 24);

    for (int i = 3; i < 6; ++i)
        m->addButton(b[i], 9);
    const QList<int> six{centreX(b[1]), centreX(b[0]), centreX(b[2]), centreX(b[3]), centreX(b[4]), centreX(b[5])};
    QCOMPARE(six, (QList<int>{45, 91, 137, 182, 228, 274}));
    QVERIFY(!m->moreButton());

    m->addButton(b[6], 9);
    m->addButton(b[7], 9);
    const QList<int> five{centreX(b[1]), centreX(b[0]), centreX(b[2]), centreX(b[3]), centreX(b[4])};
    QCOMPARE(five, (QList<int>{45, 91, 137, 182, 228}));
    QVERIFY(m->moreButton());
    QCOMPARE(m->moreButton()->size(), QSize(32, 32));
    QCOMPARE(m->moreButton()->x() + 16, 274);
    QCOMPARE(m->moreButton()->parentWidget(), m_bar);
    for (int i = 5; i < 8; ++i)
        QCOMPARE(b[i]->parentWidget(), static_cast<QWidget *>(m->overflowMenu()));
    QCOMPARE((QList<int>{b[5]->y(), b[6]->y(), b[7]->y()}), (QList<int>{64, 32, 0}));

    // The menu opens 85 pixels above the "more" button and a click closes it.
    QCOMPARE(m->menuPosition(QPoint(500, 300)), QPoint(500, 215));
    QTimer::singleShot(100, [&] {
        QCOMPARE(m->overflowMenu()->size(), QSize(32, 96));
        QVERIFY(m->overflowMenu()->isVisible());
        b[6]->click();
    });
    QElapsedTimer t;
    t.start();
    m->moreButton()->click();
    QVERIFY(!m->overflowMenu()->isVisible());
    QVERIFY(t.elapsed() < 5000);
}

QTEST_MAIN(TestChatWidgets)
#include "tst_chatwidgets.moc"
