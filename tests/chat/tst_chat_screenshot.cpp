// The right column's chat for people to look at: the tab bar with its badge
// over the chat panel with history, other people's and own bubbles and faces,
// saved under <build>/screenshots.
#include "ChatRoomBoxWidget.h"
#include "ChatRoomWidget.h"
#include "InteractButtonManager.h"

#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class TestChatScreenshot : public QObject {
    Q_OBJECT
private slots:
    void chatPanel()
    {
        QWidget column;
        column.setStyleSheet(QStringLiteral("background-color:rgba(52,52,52,1);"));
        column.resize(320, 940);
        auto *bar = new QWidget(&column);
        bar->setGeometry(0, 0, 320, 36);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("background-color:rgba(47,47,47,1);"));
        InteractButtonManager::instance()->create(QJsonObject(), bar);
        InteractButtonManager::instance()->offlineMsgCount(5);
        auto *area = new ChatAreaWidget(nullptr);
        area->setParent(&column);
        area->setGeometry(0, 36, 320, 904);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));

        const qint64 earlier = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
        area->addHistoryMessage("t_1", "Ms Lin", "Welcome back! [e]em_1[e]", earlier, false);
        area->addHistoryMessage("s_me", "Lily", "Hello teacher", earlier - 60000, true);
        area->addHistoryMessage("t_1", "Ms Lin", "Today we learn fractions.", earlier - 120000, false);
        area->addMessage("t_1", "Ms Lin", "Please look at page two [e]em_5[e][e]em_12[e]", false);
        area->addMessage("s_2", "Bob", "Got it", false);
        area->addMessage("t_", "Lily", "I am ready [e]em_7[e]", true);
        area->addMessage("t_", "Lily", "A longer message that has to wrap onto a second line in the bubble", true);
        area->addMessage("t_1", "Ms Lin", "<b>markup</b> stays text", false);
        area->room()->input()->setPlainText(QStringLiteral("typing…"));
        QTRY_COMPARE(area->room()->pendingCount(), 0);
        QTest::qWait(300);

        const QImage shot = column.grab().toImage();
        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(shot.save(dir + "/chat_panel.png"));
        QCOMPARE(InteractButtonManager::instance()->badge()->text(), QString("5"));
    }
};

QTEST_MAIN(TestChatScreenshot)
#include "tst_chat_screenshot.moc"
