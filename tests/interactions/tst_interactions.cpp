// The quick-question card (layout, clicks and the "1003" each click sends,
// restored selections, judgement views) and the countdown (ticks, sounds,
// digits, the setter's digit steps and quick-set memory), offscreen.

#include "CountDownDialog.h"
#include "CountDownWidget.h"
#include "InteractiveAnswerFrame.h"
#include "InteractiveAnswerHandler.h"
#include "HeapInUse.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

QPushButton *optionButton(InteractiveAnswerFrame *frame, const QString &label)
{
    for (QPushButton *b : frame->optionButtons())
        if (b->property("option").toString() == label)
            return b;
    return nullptr;
}

// The answer each click sends, as the handler would send it.
QStringList clickAll(InteractiveAnswerFrame *frame, const QStringList &clicks)
{
    QStringList sent;
    QObject::connect(frame, &InteractiveAnswerFrame::sendAnswerResult,
                     [&sent](QStringList &selection) { sent << selection.join(QLatin1Char(',')); });
    for (const QString &label : clicks) {
        QPushButton *b = optionButton(frame, label);
        if (!b)
            return {QStringLiteral("no button ") + label};
        b->click();
    }
    return sent;
}

}  // namespace

class TestInteractions : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_main;

private slots:
    void initTestCase()
    {
        m_main = std::make_unique<QWidget>();
        m_main->resize(1280, 720);
    }

    void questionLayout()
    {
        InteractiveAnswerHandler handler(m_main.get());
        handler.setQuestionInfo(QString(), 1, {}, {"A", "B", "C", "D"});
        handler.setStudentAnswer(QString(), -2);
        handler.beginAnswer();
        InteractiveAnswerFrame *frame = handler.frame();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->optionButtons().size(), 4);
        QList<int> xs;
        for (QPushButton *b : frame->optionButtons())
            xs << b->x();
        QCOMPARE(xs, (QList<int>{20, 80, 140, 200}));
        QCOMPARE(frame->width(), 280);
        QVERIFY(!frame->closeButton()->isVisible());
        QVERIFY(frame->judgeRow()->isHidden());
        QVERIFY(frame->judgePanel()->isHidden());
        // Bottom centre-left of the main window, 10 pixels up.
        QCOMPARE(frame->pos(), QPoint(1280 / 2 - 280, 720 - frame->height() - 10));
        handler.hideAnswerFrame();
        QVERIFY(!frame->isVisible());
    }

    void cardSetUpAgainKeepsItsSize()
    {
        // One card serves question after question: it must not creep.
        InteractiveAnswerFrame frame(m_main.get());
        frame.setupQuestion({"A", "B", "C", "D"}, {}, 1, 0);
        QCoreApplication::processEvents();
        const QSize first = frame.size();
        const int buttonY = frame.optionButtons().first()->y();
        for (int i = 0; i < 5; ++i) {
            frame.showResult({"A", "B", "C", "D"}, {"B"}, {"A"});
            QCoreApplication::processEvents();
            QCOMPARE(frame.size(), first);
            frame.setupQuestion({"A", "B", "C", "D"}, {}, 1, 0);
            QCoreApplication::processEvents();
            QCOMPARE(frame.size(), first);
            QCOMPARE(frame.optionButtons().first()->y(), buttonY);
        }
    }

    void labelsKeepEmptyPartsAndStayPlain()
    {
        QCOMPARE(InteractiveAnswerHandler::splitLabels("A,,B"), (QStringList{"A", "", "B"}));
        QCOMPARE(InteractiveAnswerHandler::splitLabels(QString()), QStringList());
        InteractiveAnswerFrame frame(m_main.get());
        frame.setupQuestion({"A", "", "<b>&x</b>"}, {}, 1, 0);
        QCOMPARE(frame.optionButtons().size(), 3);
        // "&" is not a mnemonic; the button shows the label as it came.
        QCOMPARE(frame.optionButtons().at(2)->text(), QStringLiteral("<b>&&x</b>"));
        QCOMPARE(frame.optionButtons().at(2)->property("option").toString(), QStringLiteral("<b>&x</b>"));
    }

    void clicksSendSelection_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("restored");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("single moves and clears") << 1 << "" << QStringList{"B", "C", "C"} << QStringList{"B", "C", ""};
        QTest::newRow("multiple in click order") << 2 << "" << QStringList{"B", "D", "B"} << QStringList{"B", "B,D", "D"};
        QTest::newRow("restored then more") << 2 << "B,D" << QStringList{"A"} << QStringList{"B,D,A"};
        QTest::newRow("single restored then other") << 1 << "C" << QStringList{"A"} << QStringList{"A"};
    }
    void clicksSendSelection()
    {
        QFETCH(int, type);
        QFETCH(QString, restored);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, sent);
        InteractiveAnswerHandler handler(m_main.get());
        handler.setQuestionInfo(QString(), type, {}, {"A", "B", "C", "D"});
        handler.setStudentAnswer(restored, -2);
        handler.beginAnswer();
        QCOMPARE(clickAll(handler.frame(), clicks), sent);
        QCOMPARE(handler.studentAnswers().join(','), sent.last());
        // Selected buttons, and only they, carry the selected style.
        const QStringList chosen = InteractiveAnswerHandler::splitLabels(sent.last());
        for (QPushButton *b : handler.frame()->optionButtons()) {
            const bool on = chosen.contains(b->property("option").toString());
            QCOMPARE(b->property("isChecked").toBool(), on);
            QCOMPARE(b->styleSheet(), QString::fromLatin1(on ? InteractiveAnswerFrame::selectedStyle()
                                                             : InteractiveAnswerFrame::normalStyle()));
        }
    }

    void answerNoticeIsCompact()
    {
        QCOMPARE(InteractiveAnswerHandler::answerNotice(2, {"B", "D"}),
                 QByteArray(R"({"answer":"B,D","queTye":2,"type":"1003"})"));
        QCOMPARE(InteractiveAnswerHandler::answerNotice(1, {}), QByteArray(R"({"answer":"","queTye":1,"type":"1003"})"));
    }

    void resultViewIsReadOnly()
    {
        InteractiveAnswerHandler handler(m_main.get());
        handler.setQuestionInfo(QString(), 2, {"A", "C"}, {"A", "B", "C"});
        handler.setStudentAnswer("B,C", 0);
        handler.endAnswer();
        InteractiveAnswerFrame *frame = handler.frame();
        QCOMPARE(frame->checkMarks().size(), 2);
        for (QPushButton *mark : frame->checkMarks())
            QVERIFY(mark->isVisible());
        QVERIFY(frame->closeButton()->isVisible());
        QCOMPARE(optionButton(frame, "B")->styleSheet(), QString::fromLatin1(InteractiveAnswerFrame::selectedStyle()));
        QCOMPARE(optionButton(frame, "A")->styleSheet(), QString::fromLatin1(InteractiveAnswerFrame::normalStyle()));
        QSignalSpy spy(frame, &InteractiveAnswerFrame::sendAnswerResult);
        optionButton(frame, "A")->click();
        QCOMPARE(spy.count(), 0);
        frame->closeButton()->click();
        QVERIFY(!frame->isVisible());
    }

    void cardsComeAndGoWithoutLeavingPictures()
    {
        // A card opened and closed again and again, as the teacher's
        // answering notices do all lesson long: the pictures its marks
        // show are one picture each, whatever the number of cards.
        m_main->show();
        auto card = [this](int n) {
            for (int i = 0; i < n; ++i) {
                InteractiveAnswerHandler handler(m_main.get());
                handler.setQuestionInfo(QString(), 1, {}, {"A", "B", "C", "D"});
                handler.beginAnswer();
                handler.setQuestionInfo(QString(), 1, {"B"}, {"A", "B", "C", "D"});
                handler.setStudentAnswer(QString(), 0);
                handler.endAnswer();
                handler.frame()->repaint();
                QCoreApplication::processEvents();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        card(150);
        const long before = zortest::heapInUse();
        card(300);
        const long grown = zortest::heapInUse() - before;
        m_main->hide();
        // Qt's own caches settle slowly (a few hundred bytes a card at
        // first); a picture kept per card was 4 KB a card.
        QVERIFY2(grown < 300 * 500, qPrintable(QStringLiteral("%1 bytes after 300 cards").arg(grown)));
    }

    void judgeViews_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong") << 0 << QStringLiteral("继续努力，可以做得更好!");
        QTest::newRow("right") << 1 << QStringLiteral("完全正确，不错!");
        QTest::newRow("partly") << 3 << QStringLiteral("有待提升，加油!");
        QTest::newRow("unknown keeps the label") << 2 << QStringLiteral("TextLabel");
    }
    void judgeViews()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        InteractiveAnswerHandler handler(m_main.get());
        handler.setQuestionInfo(QString(), 3, {}, {});
        handler.setStudentAnswer(QString(), result);
        handler.beginAnswer();
        QVERIFY(!handler.frame()->isVisible());
        handler.endAnswer();
        InteractiveAnswerFrame *frame = handler.frame();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->size(), QSize(316, 68));
        QCOMPARE(frame->judgeLabel()->text(), text);
        QCOMPARE(frame->judgeLabel()->textFormat(), Qt::PlainText);
        QVERIFY(frame->optionRow()->isHidden());
        QVERIFY(frame->judgePanel()->isHidden());
        QCOMPARE(frame->closeButton()->geometry(), QRect(296, 0, 20, 20));
    }

    // --- countdown ----------------------------------------------------------

    void digitTexts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("digits");
        QTest::newRow("zero") << 0 << QStringList{"0", "0", "0", "0"};
        QTest::newRow("one and a half minutes") << 90 << QStringList{"0", "1", "3", "0"};
        QTest::newRow("59:59") << 3599 << QStringList{"5", "9", "5", "9"};
        QTest::newRow("100 minutes") << 6000 << QStringList{"10", "0", "0", "0"};
    }
    void digitTexts()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, digits);
        QCOMPARE(CountDownWidget::digitTexts(seconds), digits);
    }

    void ticksAndSounds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("afterFirstTick");
        QTest::addColumn<bool>("lastThree");
        QTest::addColumn<bool>("finished");
        QTest::newRow("0 runs out at the first tick") << 0 << QStringList{"0", "0", "0", "0"} << false << true;
        QTest::newRow("-5 counts as run out") << -5 << QStringList{"0", "0", "0", "0"} << false << true;
        QTest::newRow("2 plays the last three at once") << 2 << QStringList{"0", "0", "0", "1"} << true << false;
        QTest::newRow("5 stays quiet") << 5 << QStringList{"0", "0", "0", "4"} << false << false;
    }
    void ticksAndSounds()
    {
        QFETCH(int, start);
        QFETCH(QStringList, afterFirstTick);
        QFETCH(bool, lastThree);
        QFETCH(bool, finished);
        auto *w = new CountDownWidget(start, m_main.get());
        QPointer<CountDownWidget> guard(w);
        QVERIFY(w->tickRunning());
        w->onTimer();
        QCOMPARE(w->digits(), afterFirstTick);
        QCOMPARE(w->lastThreePlayer()->isStarted(), lastThree);
        QCOMPARE(w->finishedPlayer()->isStarted(), finished);
        QCOMPARE(w->tickRunning(), !finished);
        QVERIFY(w->finishedPlayer()->path().endsWith("/resources/countdown_finished.mp3"));
        delete w;
    }

    void runsOutOnTheClock()
    {
        CountDownWidget w(1, m_main.get());
        QTRY_VERIFY_WITH_TIMEOUT(w.finishedPlayer()->isStarted(), 3500);
        QCOMPARE(w.digits(), (QStringList{"0", "0", "0", "0"}));
        QVERIFY(!w.tickRunning());
        QVERIFY(w.lastThreePlayer()->isStarted() == false);  // stopped when the end sound starts
    }

    // The players live on the sound thread: what a countdown starts reaches
    // its media player, which reports playing it; the closing sound repeats
    // until stopped.
    void countdownSoundsReachTheirPlayers()
    {
        if (QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty())
            QSKIP("no audio output here: sounds go to the silent sink");
        CountDownWidget w(2, m_main.get());
        QSignalSpy lastThree(w.lastThreePlayer(), &SoundPlayer::playingChanged);
        w.onTimer();
        QVERIFY(w.lastThreePlayer()->isStarted());
        // Building a media player takes long on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(!lastThree.isEmpty(), 60000);
        QCOMPARE(lastThree.first().first().toBool(), true);

        w.onTimer();
        w.onTimer();
        QVERIFY(w.finishedPlayer()->isStarted());
        QTRY_VERIFY_WITH_TIMEOUT(w.finishedPlayer()->isPlaying(), 15000);
        // Still playing a while later: the closing sound repeats.
        QTest::qWait(300);
        QVERIFY(w.finishedPlayer()->isPlaying());
        w.finishedPlayer()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!w.finishedPlayer()->isPlaying(), 5000);
    }

    // Every countdown of a sound shares one player, and the one started last
    // plays it: an earlier countdown stopping or going does not silence the
    // newer one. Countdowns come and go with every notice, but players are
    // built once per sound.
    void countdownsShareTheirSoundPlayers()
    {
        if (QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty())
            QSKIP("no audio output here: sounds go to the silent sink");
        auto first = std::make_unique<CountDownWidget>(0, m_main.get());
        first->onTimer();
        QTRY_VERIFY_WITH_TIMEOUT(first->finishedPlayer()->isPlaying(), 15000);
        const int built = SoundPlayer::mediaPlayerCount();
        QVERIFY(built >= 1 && built <= 2);

        for (int i = 0; i < 5; ++i)
            CountDownWidget hiddenEarly(30, m_main.get());
        CountDownWidget second(0, m_main.get());
        second.onTimer();
        QTRY_VERIFY_WITH_TIMEOUT(second.finishedPlayer()->isPlaying(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!first->finishedPlayer()->isPlaying(), 5000);
        QVERIFY(first->finishedPlayer()->isStarted());

        first->finishedPlayer()->stop();
        first.reset();
        QTest::qWait(300);
        QVERIFY(second.finishedPlayer()->isPlaying());
        QCOMPARE(SoundPlayer::mediaPlayerCount(), 2);
    }

    void setterDigitsWrap_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("tens of seconds up 5") << "dsUpBtn" << 2 << "5" << "0";
        QTest::newRow("tens of seconds down 0") << "dsDownBtn" << 2 << "0" << "5";
        QTest::newRow("seconds up 9") << "sUpBtn" << 3 << "9" << "0";
        QTest::newRow("minutes down 0") << "mDownBtn" << 1 << "0" << "9";
        QTest::newRow("tens of minutes up 3") << "dmUpBtn" << 0 << "3" << "4";
        QTest::newRow("out of range stays") << "dsUpBtn" << 2 << "7" << "7";
    }
    void setterDigitsWrap()
    {
        QFETCH(QString, button);
        QFETCH(int, label);
        QFETCH(QString, from);
        QFETCH(QString, to);
        CountDownDialog dialog;
        dialog.digitLabel(label)->setText(from);
        if (from == "7") {
            // The error box is modal; close it when it comes.
            QTimer::singleShot(0, [] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->inherits("StyledMessageBox"))
                        w->close();
            });
        }
        QVERIFY(QMetaObject::invokeMethod(&dialog, QString("on_%1_clicked").arg(button).toLatin1().constData()));
        QCOMPARE(dialog.digitLabel(label)->text(), to);
    }

    void setterRemembersDurations()
    {
        QCOMPARE(CountDownDialog::quickSetSeconds(), (QList<int>{60, 120, 180, 240, 300, 360}));
        auto startWith = [](const QStringList &digits) {
            CountDownDialog dialog;
            for (int i = 0; i < 4; ++i)
                dialog.digitLabel(i)->setText(digits.at(i));
            dialog.on_okBtn_clicked();
            return dialog.getCountDownSeconds();
        };
        auto labels = [] {
            CountDownDialog dialog;
            QStringList out;
            for (QRadioButton *b : dialog.quickSetButtons())
                out << b->text();
            return out;
        };
        QCOMPARE(startWith({"0", "1", "3", "0"}), 90);
        QCOMPARE(labels(), (QStringList{"01:30", "01:00", "02:00", "03:00", "04:00", "05:00"}));
        QCOMPARE(startWith({"0", "3", "0", "0"}), 180);
        QCOMPARE(labels(), (QStringList{"03:00", "01:30", "01:00", "02:00", "04:00", "05:00"}));

        // Quick-set fills the digits; only "Start" changes the chosen seconds.
        CountDownDialog dialog;
        QCOMPARE(dialog.getCountDownSeconds(), 60);
        dialog.on_quickSetBtn2_clicked();
        QCOMPARE(dialog.digitLabel(1)->text() + dialog.digitLabel(2)->text(), QStringLiteral("13"));
        QCOMPARE(dialog.getCountDownSeconds(), 60);
        dialog.on_resetBtn_clicked();
        QCOMPARE(dialog.getCountDownSeconds(), 0);
        dialog.on_closeBtn_clicked();
        QCOMPARE(CountDownDialog::quickSetSeconds().first(), 180);
    }
};

QTEST_MAIN(TestInteractions)
#include "tst_interactions.moc"
