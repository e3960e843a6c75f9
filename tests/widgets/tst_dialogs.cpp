// The framed dialog and the modal message box: results of every way out, the
// mask over the main window, placement, and the drag strip.

#include "PixmapButton.h"
#include "StyledMessageBox.h"
#include "WidgetKitSupport.h"
#include "WidgetTestUtil.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// What the answering timer saw while the box was up.
struct Seen
{
    bool boxFound = false;
    bool maskVisible = false;
    QStringList visibleTexts;
    QPoint boxPos;
    QSize boxSize;
    QString info;
    QString title;
};

}  // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_main;
    QWidget *m_right = nullptr;

    QList<QWidget *> masks() const
    {
        QList<QWidget *> out;
        for (QWidget *w : m_main->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w != m_right)
                out << w;
        return out;
    }

    // Runs showMessage and answers it from a timer with `answer`.
    int ask(int buttons, const std::function<void(StyledMessageBox *)> &answer, Seen *seen)
    {
        QTimer::singleShot(50, this, [=] {
            auto *box = qobject_cast<StyledMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                // Not up yet or gone: avoid hanging the test either way.
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            seen->boxFound = true;
            seen->maskVisible = box->mask() && box->mask()->isVisible();
            for (int i = 0; i < 3; ++i)
                if (box->button(i)->isVisible())
                    seen->visibleTexts << box->button(i)->text();
            seen->boxPos = box->pos();
            seen->boxSize = box->size();
            seen->info = box->infoLabel()->text();
            seen->title = box->titleLabel()->text();
            answer(box);
        });
        // Safety net: whatever happens, the modal loop ends.
        QTimer::singleShot(5000, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        return StyledMessageBox::showMessage(QStringLiteral("提示"), QStringLiteral("确定要离开教室吗？"),
                                             buttons, QStringLiteral("取消"), QStringLiteral("确定"),
                                             QStringLiteral("稍后"));
    }

private slots:
    void initTestCase()
    {
        m_main = std::make_unique<QWidget>();
        m_main->setGeometry(20, 30, 1280, 800);
        m_right = new QWidget(m_main.get());
        m_right->setGeometry(960, 0, 320, 800);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        zor::widgets::setAnchorOverride(m_main.get(), m_right);
    }

    void results_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("shown");
        const QStringList two{" 取消 ", " 确定 "};
        QTest::newRow("one button") << 2 << "btn_1" << 2 << QStringList{" 取消 "};
        QTest::newRow("two buttons, confirm") << 6 << "btn_2" << 4 << two;
        QTest::newRow("two buttons, cancel") << 6 << "btn_1" << 2 << two;
        QTest::newRow("three buttons, third") << 14 << "btn_3" << 8
                                              << QStringList{" 取消 ", " 确定 ", " 稍后 "};
        QTest::newRow("title close button") << 6 << "title close" << 1 << two;
        QTest::newRow("escape") << 6 << "escape" << 1 << two;
        QTest::newRow("close event") << 6 << "close" << 1 << two;
        QTest::newRow("no buttons") << 0 << "close" << 1 << QStringList{};
        QTest::newRow("other bits show nothing") << (1 | 16) << "escape" << 1 << QStringList{};
    }

    void results()
    {
        QFETCH(int, buttons);
        QFETCH(QString, action);
        QFETCH(int, expected);
        QFETCH(QStringList, shown);
        Seen seen;
        bool maskHiddenByAnswer = false;
        const int result = ask(buttons, [&](StyledMessageBox *box) {
            if (action.startsWith("btn_")) {
                box->findChild<QToolButton *>(action)->click();
                maskHiddenByAnswer = !box->mask()->isVisible();
            } else if (action == "title close") {
                box->closeButton()->click();
            } else if (action == "escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->close();
                maskHiddenByAnswer = !box->mask()->isVisible();
            }
        }, &seen);
        QVERIFY(seen.boxFound);
        QCOMPARE(result, expected);
        QCOMPARE(seen.visibleTexts, shown);
        QVERIFY(seen.maskVisible);
        if (action.startsWith("btn_") || action == "close")
            QVERIFY2(maskHiddenByAnswer, "the answer hides the mask before showMessage returns");
        QCOMPARE(masks().size(), 0);  // the box took its mask with it
    }

    void boxIsCentredLeftOfTheRightColumnAndMaskCoversTheWindow()
    {
        Seen seen;
        QSize maskSize;
        QString maskStyle;
        ask(2, [&](StyledMessageBox *box) {
            maskSize = box->mask()->size();
            maskStyle = box->mask()->styleSheet();
            box->button(0)->click();
        }, &seen);
        QCOMPARE(seen.boxSize, QSize(404, 210));
        QCOMPARE(seen.boxPos,
                 m_main->mapToGlobal(QPoint((1280 - 404 - 320) / 2, (800 - 210) / 2)));
        QCOMPARE(maskSize, QSize(1280, 800));
        QCOMPARE(maskStyle, QStringLiteral("background-color:rgba(0,0,0,180);"));
        QCOMPARE(seen.info, QStringLiteral("确定要离开教室吗？"));
        QCOMPARE(seen.title, QStringLiteral("提示"));
    }

    void boxHasOnlyTheCloseTitleButton()
    {
        StyledMessageBox box;
        QVERIFY(box.minButton()->isHidden());
        QVERIFY(box.maxButton()->isHidden());
        QVERIFY(!box.closeButton()->isHidden());
        QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(box.result(), 1);
        QVERIFY(box.mask()->isHidden());
    }

    void dragStrip_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("drags");
        QTest::newRow("top margin") << 0 << true;
        QTest::newRow("last row of the strip") << 19 << true;
        QTest::newRow("first row below it") << 20 << false;
        QTest::newRow("middle of the title band") << 30 << false;
    }

    void dragStrip()
    {
        QFETCH(int, pressY);
        QFETCH(bool, drags);
        CustomDialogBase dialog;
        dialog.move(200, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint start = dialog.pos();
        wt::sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(100, pressY));
        QCOMPARE(dialog.isDragging(), drags);
        wt::sendMouse(&dialog, QEvent::MouseMove, QPoint(140, pressY + 25), Qt::NoButton);
        QCOMPARE(dialog.pos(), drags ? start + QPoint(40, 25) : start);
        wt::sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(140, pressY + 25), Qt::LeftButton,
                      Qt::NoButton);
        QVERIFY(!dialog.isDragging());
    }

    void frameLayout()
    {
        CustomDialogBase dialog;
        QCOMPARE(dialog.size(), QSize(572, 370));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.titleBar()->geometry(), QRect(8, 8, 556, 40));
        for (PixmapButton *b : {dialog.minButton(), dialog.maxButton(), dialog.closeButton()})
            QCOMPARE(b->size(), QSize(11, 11));
        dialog.setTitle(QStringLiteral("设置"));
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("设置"));
        const QImage img = dialog.grab().toImage();
        QCOMPARE(img.pixelColor(100, 20), QColor("#4C4C4C"));   // title band
        QCOMPARE(img.pixelColor(100, 200), QColor("#353535"));  // body
        QVERIFY(img.pixelColor(1, 200).alpha() < 40);            // outer shadow ring
    }
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
