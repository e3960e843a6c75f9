// What the student sees when the teacher steers the lesson, on the Xvfb
// screen, saved under <build>/screenshots: countdown, answer card, judgement
// view, drawing-permission card and break cover.

#include "CountDownDialog.h"
#include "CountDownWidget.h"
#include "InteractiveAnswerFrame.h"
#include "InteractiveAnswerHandler.h"
#include "IrcMessageManager.h"
#include "MainWindowHooks.h"
#include "NotifyWidget.h"
#include "StuMainWindow.h"
#include "TestEnv.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

void save(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(w->grab().toImage().save(dir + "/" + name));
}

}  // namespace

class TestNoticesScreenshot : public QObject {
    Q_OBJECT

    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<StuMainWindow> m_window;

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        MainWindowHooks::instance().pageCoursewareSize = [] { return QSize(1280, 960); };
        m_window = std::make_unique<StuMainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->connectSignals();
    }

    void countdown()
    {
        emit IrcMessageManager::instance()->emitCountDown(1, 95);
        CountDownWidget *w = m_window->countDownWidget();
        QVERIFY(w && w->isVisible());
        QTest::qWait(200);
        save(w, "countdown.png");
        CountDownDialog setter;
        setter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&setter));
        save(&setter, "countdown_setter.png");
        emit IrcMessageManager::instance()->emitCountDown(0, 0);
    }

    void answerCardAndJudgement()
    {
        emit IrcMessageManager::instance()->emitAnswerStatus(
            QJsonObject{{"status", "beginAnswer"}, {"queTye", 2}, {"options", "A,B,C,D"}, {"stuAnswer", "B"}});
        InteractiveAnswerHandler *h = m_window->answerHandler();
        QVERIFY(h && h->frame()->isVisible());
        QTest::qWait(200);
        save(h->frame(), "answer_card.png");
        emit IrcMessageManager::instance()->emitAnswerStatus(QJsonObject{
            {"status", "endAnswer"}, {"queTye", 2}, {"options", "A,B,C,D"}, {"stuAnswer", "B"}, {"answer", "B,D"}});
        QTest::qWait(200);
        save(h->frame(), "answer_result.png");
        emit IrcMessageManager::instance()->emitAnswerStatus(QJsonObject{{"status", "beginAnswer"}, {"queTye", 3}});
        emit IrcMessageManager::instance()->emitAnswerStatus(
            QJsonObject{{"status", "endAnswer"}, {"queTye", 3}, {"result", 1}});
        InteractiveAnswerFrame *judge = m_window->answerHandler()->frame();
        QVERIFY(judge->isVisible());
        QTest::qWait(200);
        save(judge, "answer_judgement.png");
        judge->hide();
    }

    void permissionCardAndBreakCover()
    {
        emit IrcMessageManager::instance()->emitProcessAuthorization(1);
        QVERIFY(m_window->permissionNotice());
        emit IrcMessageManager::instance()->emitPauseOrContinue(0);
        QVERIFY(m_window->pauseCover()->isVisible());
        QTest::qWait(300);
        save(m_window->permissionNotice(), "permission_card.png");
        save(m_window.get(), "break_cover.png");
    }

    void cleanupTestCase()
    {
        m_window.reset();
        MainWindowHooks::reset();
    }
};

QTEST_MAIN(TestNoticesScreenshot)
#include "tst_notices_screenshot.moc"
