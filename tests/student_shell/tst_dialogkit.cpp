// The dialog and button kit.
#include "CustomDialogBase.h"
#include "MessageBoxW.h"
#include "PaintedButton.h"
#include "PixmapButton.h"
#include "StyledMessageBox.h"
#include "ModalWait.h"
#include "TestSuites.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstring>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

class TestDialogKit : public QObject {
    Q_OBJECT
private slots:
    void messageBoxLayout_data();
    void messageBoxLayout();
    void showMessageResults_data();
    void showMessageResults();
    void showMessageRejectedWhenParentGoes();
    void escapeDoesNotClose();
    void styledBoxResults_data();
    void styledBoxResults();
    void styledBoxButtonsAndLinks();
    void statePixmapsCutIntoFrames();
    void paintedButtonPresets();
    void shakeCounter_data();
    void shakeCounter();
    void shakeRunsOnceAndEndsWhereItStarted();
    void clicksOnBlockedWindowsShakeModalDialog();
};

void TestDialogKit::messageBoxLayout_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("titleBar");
    QTest::addColumn<QString>("visibleButtons");
    QTest::newRow("titled, no buttons") << "提示" << 0 << QSize(412, 187) << true << "";
    QTest::newRow("untitled, one button") << "" << 1 << QSize(312, 128) << false << "ok1Btn";
    QTest::newRow("two buttons") << "提示" << 2 << QSize(412, 187) << true << "cancelBtn,okBtn";
    QTest::newRow("mode 3 is two buttons") << "" << 3 << QSize(312, 128) << false << "cancelBtn,okBtn";
}

void TestDialogKit::messageBoxLayout()
{
    QFETCH(QString, title);
    QFETCH(int, mode);
    MessageBoxW box;
    box.prepare(title, "正文", mode, "确定", "取消");
    box.show();
    QTEST(box.size(), "size");
    QTEST(box.titleWidget()->isVisible(), "titleBar");
    QCOMPARE(box.messageLabel()->text(), QString("正文"));
    QStringList visible;
    for (QPushButton *b : {box.cancelButton(), box.ok1Button(), box.okButton()})
        if (b->isVisible())
            visible << b->objectName();
    QTEST(visible.join(','), "visibleButtons");
    if (mode == 1)
        QCOMPARE(box.ok1Button()->text(), QString("确定"));
    if (mode >= 2)
        QCOMPARE(box.cancelButton()->text(), QString("取消"));
    if (title.isEmpty())
        QVERIFY(box.centralWidget()->styleSheet().contains("border-radius:8px"));
    else
        QCOMPARE(box.windowTitle(), title);
}

void TestDialogKit::showMessageResults_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("one button pressed") << 1 << "ok1Btn" << 1;
    QTest::newRow("confirm of two") << 2 << "okBtn" << 1;
    QTest::newRow("cancel of two") << 2 << "cancelBtn" << 0;
    QTest::newRow("title bar close") << 1 << "closeBtn" << 0;
}

void TestDialogKit::showMessageResults()
{
    QFETCH(int, mode);
    QFETCH(QString, button);
    whenModalShown([button](QWidget *w) {
        auto *b = w->findChild<QPushButton *>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    });
    QTEST(MessageBoxW::showMessage(nullptr, "标题", "内容", mode, "重试", "取消"), "result");
}

void TestDialogKit::showMessageRejectedWhenParentGoes()
{
    auto *parent = new QWidget;
    parent->show();
    whenModalShown([parent](QWidget *) { delete parent; });
    QCOMPARE(MessageBoxW::showMessage(parent, "", "内容", 1, "确定", "取消"), 0);
}

void TestDialogKit::escapeDoesNotClose()
{
    StyledMessageBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    MessageBoxW mbox;
    mbox.prepare("", "x", 1, "ok", "");
    mbox.show();
    QTest::keyClick(&mbox, Qt::Key_Escape);
    QVERIFY(mbox.isVisible());
}

void TestDialogKit::styledBoxResults_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<int>("state");
    QTest::newRow("first button") << "btn_1" << int(QDialog::Accepted) << 2;
    QTest::newRow("second button") << "btn_2" << int(QDialog::Accepted) << 4;
    QTest::newRow("window close request") << "close" << int(QDialog::Accepted) << 1;
    QTest::newRow("title bar close button") << "closeBtn" << int(QDialog::Rejected) << 1;
}

void TestDialogKit::styledBoxResults()
{
    QFETCH(QString, how);
    StyledMessageBox box;
    box.setButtonText(StyledMessageBox::FirstButton, "同意", true);
    box.setButtonText(StyledMessageBox::SecondButton, "不同意", true);
    whenModalShown([how, &box](QWidget *) {
        if (how == "close") {
            box.close();
        } else if (how == "closeBtn") {
            QTest::mouseClick(box.closeButton(), Qt::LeftButton);
        } else {
            auto *b = box.findChild<PaintedButton *>(how);
            QTest::mouseClick(b->innerButton(), Qt::LeftButton);
        }
    });
    QTEST(box.exec(), "dialogResult");
    QTEST(box.resultState(), "state");
}

void TestDialogKit::styledBoxButtonsAndLinks()
{
    StyledMessageBox box;
    QCOMPARE(box.size(), QSize(436, 236));
    QVERIFY(box.button(2)->isHidden());
    QVERIFY(box.button(4)->isHidden());
    box.setButtonText(7, "x", true);   // unknown ids do nothing
    box.setButtonSize(7, 10, 10);
    QVERIFY(box.button(2)->isHidden() && box.button(4)->isHidden());
    box.setButtonText(4, "知道了", true);
    box.setButtonSize(4, 120, 36);
    QCOMPARE(box.button(4)->innerButton()->text(), QString("知道了"));
    QCOMPARE(box.button(4)->size(), QSize(120, 36));
    QVERIFY(!box.button(4)->isHidden());
    QCOMPARE(box.button(2)->innerButton()->styleSheet(), PaintedButton::presetStyleSheet(PaintedButton::Red));
    QCOMPARE(box.button(4)->innerButton()->styleSheet(), PaintedButton::presetStyleSheet(PaintedButton::White));

    box.setInfoText("请阅读<a href=\"procol-1\">用户协议</a>");
    QSignalSpy spy(&box, &StyledMessageBox::clickedInfo);
    emit box.infoLabel()->linkActivated("procol-1");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), QString("procol-1"));
}

void TestDialogKit::statePixmapsCutIntoFrames()
{
    QPixmap strip(58, 14);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::gray};
        for (int i = 0; i < 4; ++i)
            p.fillRect(i * 14, 0, 14, 14, colours[i]);
        p.fillRect(56, 0, 2, 14, Qt::yellow);
    }
    PixmapButton b;
    b.setStatePixmaps(strip);
    QCOMPARE(b.size(), QSize(14, 14));
    QCOMPARE(b.currentPixmap().toImage().pixelColor(13, 7), QColor(Qt::red));

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&b, &enter);
    QCOMPARE(b.currentPixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    QTest::mousePress(&b, Qt::LeftButton);
    QCOMPARE(b.currentPixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
    QTest::mouseRelease(&b, Qt::LeftButton);
    QCOMPARE(b.currentPixmap().toImage().pixelColor(13, 13), QColor(Qt::green));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    QCOMPARE(b.currentPixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

    b.setEnabled(false);
    b.grab();
    QCOMPARE(b.currentPixmap().toImage().pixelColor(13, 0), QColor(Qt::gray));
    QCOMPARE(b.currentTextColor(), QColor("#9b9a9a"));
}

void TestDialogKit::paintedButtonPresets()
{
    PaintedButton b;
    QSignalSpy clicked(&b, &QPushButton::clicked);
    b.show();
    b.resize(130, 40);
    QCOMPARE(b.innerButton()->size(), QSize(130, 40));
    b.setButtonStyle(PaintedButton::Green);
    QVERIFY(b.innerButton()->styleSheet().contains("rgb(55, 188, 155)"));
    b.setButtonStyle(9);   // unknown preset: unchanged
    QVERIFY(b.innerButton()->styleSheet().contains("rgb(55, 188, 155)"));
    for (int p = 0; p <= 4; ++p)
        QVERIFY(!PaintedButton::presetStyleSheet(p).isEmpty());
    b.setText("开始");
    QCOMPARE(b.innerButton()->text(), QString("开始"));
    QTest::mouseClick(b.innerButton(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestDialogKit::shakeCounter_data()
{
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("shakesAt");   // indexes of the events that shake
    QTest::newRow("six quick clicks shake once") << QList<int>{0, 100, 200, 300, 400, 500} << QList<int>{3};
    QTest::newRow("a pause restarts the count") << QList<int>{0, 100, 200, 600, 700, 800, 900} << QList<int>{6};
    QTest::newRow("gap of 299 still counts") << QList<int>{0, 299, 598, 897} << QList<int>{3};
    QList<int> many;
    for (int i = 0; i < 20; ++i)
        many << i * 10;
    // Count 4 shakes; the count wraps to 0 at 15, so event 18 (count 4 again) shakes.
    QTest::newRow("wraps at fifteen") << many << QList<int>{3, 18};
}

void TestDialogKit::shakeCounter()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, shakesAt);
    CustomDialogBase::resetBlockedActivations();
    QList<int> shakes;
    for (int i = 0; i < times.size(); ++i)
        if (CustomDialogBase::countBlockedActivation(10000 + times[i]))
            shakes << i;
    QCOMPARE(shakes, shakesAt);
}

void TestDialogKit::shakeRunsOnceAndEndsWhereItStarted()
{
    CustomDialogBase dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QRect start = dlg.geometry();
    dlg.showDialogPrompt();
    QVERIFY(dlg.promptRunning());
    QTest::qWait(120);
    QVERIFY(dlg.geometry() != start);
    dlg.showDialogPrompt();    // ignored while running: no second animation
    QCOMPARE(dlg.findChildren<QPropertyAnimation *>().size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return !dlg.promptRunning(); }, 3000));
    QCOMPARE(dlg.geometry(), start);
}

void TestDialogKit::clicksOnBlockedWindowsShakeModalDialog()
{
    // X11 button presses as the platform hands them to native filters: the
    // event type in byte 0, the window the press went to at byte 12.
    auto press = [](quint32 window) {
        unsigned char ev[32] = {};
        ev[0] = 4;
        std::memcpy(ev + 12, &window, sizeof window);
        long result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", ev, &result);
    };
    CustomDialogBase::resetBlockedActivations();
    CustomDialogBase dlg;
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const quint32 own = quint32(dlg.winId());
    for (int i = 0; i < 5; ++i)
        press(own);   // presses on the dialog itself are its own business
    QVERIFY(!dlg.promptRunning());
    for (int i = 0; i < 3; ++i)
        press(own + 1);
    QVERIFY(!dlg.promptRunning());
    press(own + 1);
    QVERIFY(dlg.promptRunning());
    dlg.hide();
    QVERIFY(QTest::qWaitFor([&] { return !dlg.promptRunning(); }, 3000));

    // A dialog that is not modal never shakes.
    CustomDialogBase::resetBlockedActivations();
    CustomDialogBase plain;
    plain.show();
    for (int i = 0; i < 6; ++i)
        press(quint32(plain.winId()) + 1);
    QVERIFY(!plain.promptRunning());
}

QObject *makeDialogKitTest() { return new TestDialogKit; }
#include "tst_dialogkit.moc"
