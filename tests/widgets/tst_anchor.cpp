// Without an explicit anchor the kit anchors to the classroom's main window:
// toasts are its children, the message box dims it and centres left of its
// right column.

#include "ControllableToast.h"
#include "MainWindowHooks.h"
#include "StuMainWindow.h"
#include "StyledMessageBox.h"

#include <QTimer>
#include <QToolButton>
#include <QtTest>

class AnchorTest : public QObject
{
    Q_OBJECT

private slots:
    void kitAnchorsToTheMainWindow()
    {
        // The window covers the screen's available area.
        MainWindowHooks::instance().availableGeometry = [] { return QRect(0, 0, 1280, 800); };
        StuMainWindow main;
        auto *right = main.findChild<QWidget *>(QStringLiteral("bodyRightArea"));
        if (!right) {
            right = new QWidget(&main);
            right->setObjectName(QStringLiteral("bodyRightArea"));
        }
        right->setFixedWidth(320);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(StuMainWindow::instance(), &main);

        ControllableToast::showToast(QStringLiteral("已连接"), ControllableToast::TIP_SUCCESS, 60000);
        ControllableToast *toast = ControllableToast::existingInstance();
        QCOMPARE(toast->parentWidget(), &main);
        QCOMPARE(toast->windowTitle(), main.windowTitle());

        QPoint boxPos;
        QWidget *maskParent = nullptr;
        QTimer::singleShot(50, this, [&] {
            if (auto *box = qobject_cast<StyledMessageBox *>(QApplication::activeModalWidget())) {
                boxPos = box->pos();
                maskParent = box->mask() ? box->mask()->parentWidget() : nullptr;
                box->button(0)->click();
            }
        });
        QTimer::singleShot(5000, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        QCOMPARE(StyledMessageBox::showMessage(QStringLiteral("提示"), QStringLiteral("内容"), 2,
                                               QStringLiteral("确定")),
                 2);
        QCOMPARE(maskParent, &main);
        QCOMPARE(boxPos, main.mapToGlobal(QPoint((1280 - 404 - 320) / 2, (800 - 210) / 2)));
    }
};

QTEST_MAIN(AnchorTest)
#include "tst_anchor.moc"
